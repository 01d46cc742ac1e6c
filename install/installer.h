// The installer's program state and its main sequence: welcome screen,
// menu, copy, and the installed viewer started on the read-me file.
//
// The folders are paths as the user typed them: of any length, blanks
// allowed, nothing expanded ("~" is an ordinary name), relative ones taken
// from the current directory.
#pragma once

#include <string>

// The folder that holds the installer and the distribution folder Vistrel.
extern std::string sourceRoot;
// Where the viewer and its data files go ($HOME/bre by default).
extern std::string installDir;
// Where the shared library goes ($HOME/bre/dll by default).
extern std::string dllDir;
// 1 installs the viewer that uses the shared library, 0 the one with the
// library built in (the default).
extern int dllVersion;

// Sets sourceRoot from the installer's own path (or, when the system does
// not tell it, from argv0) and the default folders from the home directory.
void initialiseInstaller(const char* argv0);

// A path as one word of a /bin/sh command line: single-quoted, each "'"
// written as '\''.
std::string shellWord(const std::string& text);

// The command that shows the installed read-me file: the installed viewer,
// or the user's editor when the viewer's library cannot be made reachable.
// For the dynamically linked viewer it puts dllDir in front of
// LD_LIBRARY_PATH (a separate element, never an empty one, which would
// name the current directory).
std::string readmeCommand();

// The whole program: returns the exit status (0; 1 when there is no
// terminal or it is smaller than 80 x 25).
int runInstaller(int argc, char** argv);
