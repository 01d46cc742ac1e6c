// The viewer's start-up: the program-wide state it creates, the option table
// and the usage screen, and runViewer, the body of main.
//
// Start-up errors are written to the terminal's normal screen before it is
// taken over and end the program with status 3 (screen narrower than 80
// columns or lower than minimumRows; an error in the style file or an
// option the option parser rejects, both ended by the library and the style
// parser themselves) or 1
// (a bad option value, no file loaded, no terminal). A normal quit returns 0.
#pragma once

#include "cstring.h"

class FileManager;

// The program's display name, the first argument of every start-up error.
extern const char* const programName;
// The lowest screen the viewer runs on (top line, one text row, message
// line); a lower one is refused at start like a narrow one (status 3).
constexpr int minimumRows = 3;

// The data files beside the executable, named after it (see programFileName).
extern CString helpFileName, manualFileName, bookFileName, styleFileName, configFileName;

// Created on first use and kept for the whole run; null until then.
extern FileManager* fileManager;
// 1 when start-up went into the file manager (a directory or nothing named):
// Esc and dropping the last file then return to it instead of ending.
extern int fileManagerMode;
// Set by the option ignorestdin: a redirected standard input is not read.
extern int ignoreStdin;

// The executable's path with the extension of its last path component
// replaced by extension (which starts with "."); a last component without
// an extension gets it appended: "/opt/bre/vis" gives "/opt/bre/vis.set".
// Names are case-sensitive and kept as they are.
CString programFileName(const CString& exePath, const char* extension);

// Sets the five file names from the executable's path. The style, help,
// manual and book files are those beside the executable; one that is not
// there is looked up in the installed data directory, PREFIX/share/vis for
// an executable in PREFIX/bin (the manual page in PREFIX/share/man/man1).
// The configuration file is always the one beside the executable.
void deriveFileNames(const CString& exePath);

// Parses the options of argv (the parser's error reporting on, starting at
// argv[1]) into the settings, the styles and ignoreStdin. Returns 0 and sets
// firstArgument to the index of the first word that is not an option, or
// returns 1 after printing the error of a bad option value. The option "?"
// and the parser's own errors end the program (usage, status 1; parser,
// status 3).
int parseOptions(int argc, char** argv, int& firstArgument);

// Writes the banner, the command line and the option list to standard error
// and ends the program with status 1.
[[noreturn]] void usage();

// "--help" (the usage screen on standard output) and "--version" (the
// banner line), as every Linux program answers them: the first of them among
// the words before "--" is answered and 1 returned (the program then ends
// with status 0); 0 when neither is there.
int answerInformationOption(int argc, char** argv);

// Start-up, the command loop and shutdown; returns the exit status.
int runViewer(int argc, char** argv);
