// The command loop: reads keys until a quit key and handles the viewer's
// global keys (settings, colours, file switching, dropping a file, the buffer
// list, help, saving the settings, quitting); every other key goes to the
// view (handleViewKey).
//
// A setting that a styled file has of its own (tab width, tab expansion,
// text with layout, high-bit filter, the text colours) is changed in the
// current buffer's style, and so for every file of that style, when the
// buffer has one; otherwise in the global settings.
//
// Main thread only; called with no screen lock held. Needs a current buffer
// (currentBuffer designates a buffer of buffers).
#pragma once

// Runs the loop until a quit is requested (ui/quitkeys.h: a quit key here or
// handed back by a widget), then shuts down with terminate(quitKey()).
void commandLoop();

// Handles one key as the loop does.
void handleCommandKey(int key);

// Writes the settings record to configFileName (saveSettings); shows
// "Configuration information saved" when the whole record was written,
// otherwise the file's name and the system's reason as an error.
void saveConfiguration();

// Draws the viewer's whole screen again at the present size: the message
// line, the top line and the page of the current buffer (a blank screen and
// the message line while there is none). The screen painter (ui/repaint.h)
// that start-up binds; keys::Resize in the loop calls it too.
void repaintViewer();
