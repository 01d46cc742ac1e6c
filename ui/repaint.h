// Drawing the whole screen again after the terminal changed its size.
//
// getKey returns keys::Resize once screenInfo has the new size. What the
// screen shows belongs to its owner (the viewer's page, the file manager's
// listing), which ui/ cannot know: the owner binds the function that draws
// all of it again, message line included (redrawMessageLine), and a widget
// that draws over the owner's screen (an input field, a question) calls
// repaintScreen on keys::Resize and then draws itself again on top. A loop
// that owns the screen itself draws it again on keys::Resize as it sees fit.
#pragma once

using ScreenPainter = void (*)();

// Makes painter the one that repaintScreen calls; returns the one bound
// before, so that an owner that takes the screen over for a while (the help
// viewer, the file manager) can bind it back when it gives the screen up.
// Null binds none. Main thread only.
ScreenPainter bindScreenPainter(ScreenPainter painter);

// Draws the whole screen again through the bound painter; without one it
// blanks the screen and draws the message line. Call without holding the
// screen lock, from the main thread.
void repaintScreen();
