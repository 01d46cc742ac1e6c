// The view's key dispatch: every key that the command loop (or the help
// viewer) does not handle itself goes here with the buffer on screen.
//
// Returns true when the key was one of the view's keys (scrolling, go-to,
// bookmarks, view and word-break switches, filter switch, reload, edit,
// search) and false when the view has no use for it. Main thread only; the
// caller holds no screen lock.
#pragma once

class FileBuffer;

bool handleViewKey(FileBuffer& buffer, int key);
