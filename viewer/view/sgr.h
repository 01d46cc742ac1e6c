// ANSI colour sequences (SGR, "ESC [ ... m") as text with layout shows them:
// the colours they select, held to the 16 text colours.
//
// Colours here are the CGA colours 0..15 of the screen (1 blue, 4 red,
// 6 brown ...), not the ANSI order.
#pragma once

// What the sequences of one line have selected so far. A line starts plain:
// colours end at the line end, as less shows them (tools that colour their
// output close the colour on every line).
struct SgrState {
    int foreground = -1; // -1: the text's own colour
    int background = -1; // -1: the text's own background
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

// What a control sequence does to a line drawn from its start.
enum class ControlSequence {
    colours,    // SGR, "ESC [ ... m": sets the colours
    eraseToEnd, // "ESC [ K" or "ESC [ 0 K", which grep writes after every
                // colour change: nothing on a row drawn from the left
    other,      // anything else: shown as its bytes
};

// The length of the control sequence "ESC [ parameters intermediates final"
// at p (p[0] is ESC), or 0 when the bytes at p are no complete control
// sequence (another escape, or one cut off by the line end, a NUL). Sets
// kind when it is one.
int controlSequenceLength(const unsigned char* p, ControlSequence& kind);

// Applies the parameters of an SGR sequence: the bytes between "ESC [" and
// "m" (length bytes). 0 or none resets; 1 bold, 4 underline, 7 reverse and
// their ends 22, 24, 27; 30..37, 90..97 and 39 the foreground, 40..47,
// 100..107 and 49 the background; 38 and 48 with ";5;n" (256 colours) or
// ";2;r;g;b" (24-bit), also with colons, as the nearest of the 16. Other
// parameters (italic, blink, strike-through ...) change nothing.
void applySgr(SgrState& state, const unsigned char* parameters, int length);

// The nearest of the 16 text colours to an RGB colour (0..255 each), and to
// an entry of the 256-colour palette of xterm.
int nearestTextColour(int red, int green, int blue);
int paletteToTextColour(int index);
