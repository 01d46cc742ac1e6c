// "Select Buffer": the pick list of the loaded files, from which the user
// switches to another one.
//
// Main thread only, called without the screen lock held.
#pragma once

#include "cstring.h"

class BufferList;
class FileBuffer;

// The line of one buffer in "Select Buffer": date, time, size and name, the
// name shortened to 50 characters with ".../" before the file name.
CString bufferListEntry(const FileBuffer& buffer);

// The "Select Buffer" pick list. With one buffer shows the error "can't
// choose, no other files loaded". A chosen buffer becomes current (the one
// left is unloaded unless files are kept loaded) and is loaded; then the
// current buffer's top line and page are redrawn (also after Esc). The
// position in the list is remembered from one use to the next. A quit key
// in the list is handed on (ui/quitkeys.h).
void chooseBuffer(BufferList& list, int& currentBuffer);
