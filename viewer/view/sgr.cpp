/*
 * Recognises terminal control sequences in a line's bytes and turns their colour and attribute
 * codes into the 16 VGA text colours. controlSequenceLength measures a sequence and tells its
 * kind; for a colour sequence, the bytes between "ESC [" and the final "m" are what applySgr
 * expects. applySgr splits them into numbers and applies these from left to right to the caller's
 * SgrState, which carries over from one sequence to the next. Palette and RGB colours are reduced
 * to the nearest text colour, and -1 stands for no colour set.
 */
#include "viewer/view/sgr.h"

namespace {

// The 16 text colours as a VGA shows them.
constexpr int rgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta, cyan,
// white) in the CGA order.
constexpr int ansiToCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The numbers of a parameter string: ";" and ":" both separate, an empty
// field is 0. At most 32 are kept, the rest is ignored.
struct Numbers {
    // Entries from count on are left unset, so every look ahead must be checked against count
    // first.
    int value[32];
    bool colon[32]; // the number came after a ":" (a sub-parameter)
    int count = 0;
};

Numbers splitNumbers(const unsigned char* p, int length) {
    Numbers n;
    int current = 0;
    bool any = false, afterColon = false;
    for (int i = 0; i <= length; i++) {
        // The end of the string closes the last number too, so an empty string gives a single 0,
        // which applySgr takes as a reset.
        if (i == length || p[i] == ';' || p[i] == ':') {
            if (n.count < 32) {
                n.colon[n.count] = afterColon;
                n.value[n.count++] = current;
            }
            afterColon = i < length && p[i] == ':';
            current = 0;
            any = true;
            continue;
        }
        // The limit stops a long run of digits from overflowing: 99999 may still take one more
        // digit, so no value exceeds 999999.
        if (isDigit(p[i]) && current < 100000)
            current = current * 10 + (p[i] - '0');
    }
    if (!any) {
        n.colon[0] = false;
        n.value[n.count++] = 0;
    }
    return n;
}

} // namespace

// Returns the length including the final byte, or 0 when no complete sequence starts at p. There
// is no length argument: the scan ends at the first byte outside the expected ranges, so the text
// needs such a byte, for instance a NUL, at its end.
int controlSequenceLength(const unsigned char* p, ControlSequence& kind) {
    kind = ControlSequence::other;
    if (p[0] != 27 || p[1] != '[')
        return 0;
    int i = 2;
    while (p[i] >= 0x30 && p[i] <= 0x3F)
        i++;
    int parametersEnd = i;
    while (p[i] >= 0x20 && p[i] <= 0x2F)
        i++;
    if (p[i] < 0x40 || p[i] > 0x7E)
        return 0;
    if (i == parametersEnd && p[i] == 'm')
        kind = ControlSequence::colours;
    else if (p[i] == 'K' && (i == 2 || (i == 3 && p[2] == '0')))
        kind = ControlSequence::eraseToEnd;
    return i + 1;
}

int nearestTextColour(int red, int green, int blue) {
    int best = 0;
    long bestDistance = -1;
    for (int c = 0; c < 16; c++) {
        long dr = red - rgb[c][0], dg = green - rgb[c][1], db = blue - rgb[c][2];
        long d = dr * dr + dg * dg + db * db;
        // A tie keeps the lower colour number, as only a smaller distance replaces the best.
        if (bestDistance < 0 || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

int paletteToTextColour(int index) {
    if (index < 0 || index > 255)
        return -1;
    if (index < 16)
        return ansiToCga[index & 7] + (index & 8);
    if (index < 232) {
        static const int level[6] = {0, 95, 135, 175, 215, 255};
        // The cube index is 36 * red + 6 * green + blue: 208 gives 192, so levels 5, 2, 0 and the
        // colour 255, 135, 0. That is equally far from colours 6 and 12, and 6 wins.
        int i = index - 16;
        return nearestTextColour(level[i / 36], level[i / 6 % 6], level[i % 6]);
    }
    int grey = 8 + 10 * (index - 232);
    return nearestTextColour(grey, grey, grey);
}

void applySgr(SgrState& state, const unsigned char* parameters, int length) {
    Numbers n = splitNumbers(parameters, length);
    for (int i = 0; i < n.count; i++) {
        int v = n.value[i];
        if (v == 38 || v == 48) {
            // An extended colour: 5 and an index, or 2 and red, green, blue
            // (some write a colour space before them: "38:2::r:g:b").
            int colour = -1;
            if (i + 2 < n.count && n.value[i + 1] == 5) {
                colour = paletteToTextColour(n.value[i + 2]);
                i += 2;
            } else if (i + 4 < n.count && n.value[i + 1] == 2) {
                int at = i + 2;
                int subparameters = 0;
                while (at + subparameters < n.count && n.colon[at + subparameters])
                    subparameters++;
                // "38:2::1:2:3" has four sub-parameters after the 2, the first an empty colour
                // space to step over; "38:2:1:2:3" has three and "38;2;1;2;3" none, so there red
                // comes at once.
                if (subparameters >= 4 && at + 3 < n.count)
                    at++; // "38:2:space:r:g:b"
                colour = nearestTextColour(n.value[at] & 255, n.value[at + 1] & 255,
                                           n.value[at + 2] & 255);
                // Stops on blue, the last number used; the loop's own step then moves to the next
                // code.
                i = at + 2;
            } else {
                break; // not understood: the rest cannot be read reliably
            }
            (v == 38 ? state.foreground : state.background) = colour;
            continue;
        }
        if (v == 0) {
            state = SgrState();
        } else if (v == 1) {
            state.bold = true;
        } else if (v == 4) {
            state.underline = true;
        } else if (v == 7) {
            state.reverse = true;
        } else if (v == 22) {
            state.bold = false;
        } else if (v == 24) {
            state.underline = false;
        } else if (v == 27) {
            state.reverse = false;
        } else if (v >= 30 && v <= 37) {
            state.foreground = ansiToCga[v - 30];
        } else if (v >= 90 && v <= 97) {
            state.foreground = ansiToCga[v - 90] + 8;
        } else if (v == 39) {
            state.foreground = -1;
        } else if (v >= 40 && v <= 47) {
            state.background = ansiToCga[v - 40];
        } else if (v >= 100 && v <= 107) {
            state.background = ansiToCga[v - 100] + 8;
        } else if (v == 49) {
            state.background = -1;
        }
    }
}
