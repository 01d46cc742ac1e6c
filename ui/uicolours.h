// The colours of the message line and the widgets of ui/.
//
// ui/ knows no program's settings: the program that uses it binds each
// colour to an integer it owns (the viewer binds its settings fields at
// start-up, the installer its own), so a colour changed by a key shows at
// the next draw without telling ui/. Until bound, every pointer designates a
// built-in default (status black on white, text white on black).
#pragma once

#include <cstdint>

struct UiColour {
    const int32_t* foreground;
    const int32_t* background;
};

struct UiColours {
    UiColour status;      // message line, titles
    UiColour hotKey;      // the hot-key letters of questions and command bars
    UiColour text;        // the entries of a pick list
    UiColour selected;    // the entry under the cursor
    const int32_t* sound; // nonzero: errors beep
};

extern UiColours uiColours;

// videoSetColor with the pair's current values; blink adds 128 to the
// foreground.
void setUiColour(const UiColour& colour, int blink = 0);
