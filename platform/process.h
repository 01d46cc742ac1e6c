// Programs that take over the terminal: an editor, the command shell, the
// manual page viewer. The program runs in the foreground of the terminal and
// the caller waits for it; handing the screen over (conSuspend) and taking it
// back (conResume) is the caller's part, under its screen lock.
//
// Also the quoting of a text as one shell word, for every command line that
// carries a file name through /bin/sh.
//
// Main thread only. Nothing here takes the screen lock or draws.
#pragma once

#include <string>
#include <vector>

// The text as one word of /bin/sh: enclosed in single quotes, each ' written
// as '\''. Whatever the text holds (blanks, both quotes, $, backquotes, a
// newline), the shell reads it back as it stands and runs nothing of it; ""
// gives ''.
std::string shellWord(const std::string& text);

// Where the program named `name` is: a name holding a "/" is taken as it
// stands, any other is looked up in the directories of PATH (sysFindOnPath:
// never the current directory). Returns the path of the executable regular
// file, or "" with error set to ENOENT (nothing of that name) or EACCES (a
// name with a "/" that is there but not an executable file).
std::string sysFindProgram(const std::string& name, int& error);

// Runs the program argv[0] (found by sysFindProgram) with the arguments
// argv[0..] and waits for it to end. While it runs:
//   - the caller ignores SIGINT and SIGQUIT, so Ctrl-C and Ctrl-\ reach the
//     program alone; the program gets the dispositions the caller had before
//     (a signal ignored at start stays ignored);
//   - a stop from the terminal (Ctrl-Z) stops the caller with the program,
//     as one job of the user's shell; both go on together when the shell
//     continues the job. A program that is stopped on its own is continued,
//     so the caller never waits for ever on a stopped program;
//   - its standard input, output and error are the terminal (/dev/tty) where
//     the caller's are not a terminal (input that was piped into the caller,
//     output sent to a file), so that it can talk to the user.
// Returns the exit status (0..255), 128 + the signal number when a signal
// ended it, or -1 with error set to the error number when it could not be
// started (not found, not executable, no process left).
int sysRunForeground(const std::vector<std::string>& argv, int& error);

// Writes the text to the terminal (/dev/tty) as it stands, while it is
// handed over (a greeting above a program's first line). 1, or 0 when there
// is no terminal or the write failed.
int sysWriteTerminal(const std::string& text);

// Writes the prompt to the terminal and waits until the user ends a line
// there (Enter) or the input ends, while the terminal is handed over (after
// a program that failed, so that its message can be read). SIGINT and
// SIGQUIT (Ctrl-C, Ctrl-\) are ignored meanwhile. 1, or 0 when there is no terminal.
int sysAwaitEnter(const std::string& prompt);
