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

// Writes the settings record to configFileName ("wb"); shows "Configuration
// information saved" when the whole record was written, nothing otherwise.
void saveConfiguration();
