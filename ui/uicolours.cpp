/*
 * Holds the default colour bindings and sets the console attribute from a pair, reading its
 * pointers at each call.
 */
#include "ui/uicolours.h"

#include "ui/video.h"

namespace {
constexpr int32_t black = 0, white = 7, brightWhite = 15, off = 0;
} // namespace

UiColours uiColours = {
    {&black, &white}, {&brightWhite, &white}, {&white, &black}, {&black, &white}, &off,
};

void setUiColour(const UiColour& colour, int blink) {
    videoSetColor(*colour.foreground + (blink ? 128 : 0), *colour.background);
}
