// The terminal type's description looked up where ncurses looks for it,
// without ncurses: a type that ncurses would not find is known before
// ncurses is asked (it keeps what it allocated for one). Internal to the
// console library (terminal.cpp).
#pragma once

// Whether the compiled terminfo entry of the terminal type name is a file
// that can be read and begins like one, in one of the places ncurses
// searches: $TERMINFO, $HOME/.terminfo, each directory of $TERMINFO_DIRS
// (an empty one is the default directory), and the directories the library
// was built with; in each below the name's first character ("x/xterm") or
// its two hex digits ("78/xterm"). The environment counts only where
// ncurses reads it (not in a setuid or setgid program). False for a name
// that ncurses refuses to look up (empty, ".", "..", with '/' or ':'), and
// when nothing is found: the caller then asks ncurses itself.
bool terminfoEntryFound(const char* name);
