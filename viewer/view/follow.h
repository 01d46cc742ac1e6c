// Contents that grow while they are shown: redirected standard input read
// as it arrives, and follow mode, which keeps the page at the end of the
// buffer on screen while it grows (piped input, or a named file that grows
// on disk, such as a log) until a key is pressed.
//
// The reading happens on the main thread, between keys: waitForKey takes
// what the input has ready whenever no key is waiting, so nothing that
// waits for a key of its own (a prompt, the help viewer, "Select Buffer")
// sees the contents change under it, and a key is never kept waiting by an
// input that does not end.
//
// Main thread only; called without the screen lock held.
#pragma once

class FileBuffer;

// The command loop's key: getKey, but while standard input is still open or
// a buffer is followed, reads them meanwhile and shows what came. A key
// ends follow mode; the follow key itself does nothing more.
int waitForKey();

// The follow key: keeps the page at the end of the buffer on screen as it
// grows; "Following: any key stops" holds the message line meanwhile.
void startFollowing(FileBuffer& buffer);
// 1 while the buffer on screen is followed.
int following();
