// The help viewer: shows a text file (the quick help vis.hlp or the manual
// vis.man beside the executable) in a nested view until Esc.
//
// While it runs, text with layout is on, tab expansion off and the display
// mode text (the global settings; a style of the help file wins as for any
// file); the three are restored afterwards. The file is read as it is, never
// through the external filter of its style. Every key but Esc goes to the
// view's key handler with the help file's own buffer. currentBuffer is -1
// while the help shows (the clock then checks no file) and is given back
// afterwards.
//
// Main thread only, no screen lock held. The caller redraws its own screen
// when the result is nonzero.
#pragma once

#include "cstring.h"

// 0 after the error "help file %s not found" (no single file matches the
// path); 1 when the file was shown, and also when the path cannot be split
// into a directory and a name (then nothing is shown).
int showHelpFile(const CString& path);
