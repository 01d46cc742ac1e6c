// The keys that end a program, and how a widget hands one back.
//
// Widgets never end the program. A widget that reads a quit key returns it
// to its caller (InputField::edit returns the key, PickList::pick returns
// pickQuit); a caller that cannot act on it calls requestQuit, and every loop
// on the way out stops when quitRequested() is nonzero. The loop that owns
// the program (the viewer's command loop, the installer's main) then shuts
// down with quitKey().
#pragma once

enum class QuitScope {
    field, // typed into an input field: Ctrl-X, Alt-A, Alt-X
    list,  // in a pick list: also Q, X, q, x
    view,  // in the viewer's command loop: also Alt-Q
};

// True when key ends the program where it was typed.
bool isQuitKey(int key, QuitScope where);

// Records a quit with this key (the first request wins until cleared).
void requestQuit(int key);
// 1 after requestQuit, 0 otherwise.
int quitRequested();
// The key of the request, or 27 (Esc) when none was made.
int quitKey();
// Forgets the request (a new run of the command loop, tests).
void clearQuitRequest();
