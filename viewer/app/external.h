// Programs that take the terminal from the viewer: the editor of a file's
// style (Alt-E in the view and in the file manager), the command shell
// (Alt-O) and the manual page vis.1 beside the executable (Shift-F1).
//
// Each runs in the foreground: the clock is suspended, the terminal goes back
// to its normal modes and its normal screen (the user sees the program on
// the screen the viewer was started from, the cursor shown), the program
// runs and is waited for, the terminal is taken back at the size it has now
// (screenInfo follows a resize made meanwhile), the cursor is hidden, the
// whole bottom row is blanked at the next banner draw (clearMessageLine) and
// the clock resumes. Ctrl-C and Ctrl-\ typed meanwhile reach the program
// alone; a stop (Ctrl-Z) stops the viewer with it, as one job of the user's
// shell. When the editor or man could not run (the shell reports an editor
// it cannot find, man fails), the terminal stays with the user until Enter,
// so that the program's own message can be read.
//
// Main thread only, without the screen lock held. A result of 1 means the
// program ran and the caller draws its whole screen again; 0 means it did not
// run, an error is on the message line and the screen is as it was.
#pragma once

#include "cstring.h"

// Runs the editor of the style of `name` (findStyleForFile) on it: the
// style's editor command, a blank and the name as one single-quoted shell
// word, through /bin/sh. A relative name that starts with "-" or "+" is
// given as "./name", so that no editor takes it for an option. Errors: "Can't
// edit, no style associated with file type", "Can't edit, no editor assigned
// to file type". After 1 the caller reads the file again and redraws.
int editFile(const CString& name);

// The command shell: COMSPEC, else SHELL, else /bin/sh, run by its own name
// without arguments after the greeting "Use the EXIT command to return to
// Vistrel/2". A shell that cannot be found gives "<shell>: <system error>".
int runCommandShell();

// The manual page bookFileName through "man -l". Errors: "manual page <path>
// not found" when the file is missing, "Can't show manual page, man not
// found" when there is no man program.
int showBook();
