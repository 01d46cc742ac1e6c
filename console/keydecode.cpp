/*
 * Turns each burst of ncurses codes into viewer keys. decode walks the burst and sends a lone code
 * to map, Esc with '[' or 'O' to decodeSequence, and Esc with anything else to altKey, falling
 * back to map so that the key still counts without Alt. decodeSequence parses the bytes and leaves
 * the choice of key to finalKey and tildeKey, which apply modifiers through cursorKey and
 * functionKey. The sole state is the list of bindings, which map reads after its fixed codes, so
 * bind has to run before the bursts that need it.
 */
#include "console/keydecode.h"

#include "console/keys.h"

#include <curses.h>

namespace {

// Combinations without a viewer code of their own fall back to the plain key: Ctrl-Up gives Up and
// Alt-Left gives Left. The null name has to stay last, because the loop that binds these names
// stops on it.
const ExtendedKeyName extendedNames[] = {
    // xterm's modifier numbers: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt.
    {"kLFT5", keys::CtrlLeft}, {"kRIT5", keys::CtrlRight}, {"kHOM5", keys::CtrlHome},
    {"kEND5", keys::CtrlEnd},  {"kNXT5", keys::CtrlPgDn},  {"kPRV5", keys::CtrlPgUp},
    {"kLFT6", keys::CtrlLeft}, {"kRIT6", keys::CtrlRight}, {"kHOM6", keys::CtrlHome},
    {"kEND6", keys::CtrlEnd},  {"kNXT6", keys::CtrlPgDn},  {"kPRV6", keys::CtrlPgUp},
    {"kUP5", keys::Up},        {"kDN5", keys::Down},       {"kUP", keys::Up},
    {"kDN", keys::Down},       {"kUP3", keys::Up},         {"kDN3", keys::Down},
    {"kLFT3", keys::Left},     {"kRIT3", keys::Right},     {"kHOM3", keys::Home},
    {"kEND3", keys::End},      {"kNXT3", keys::PgDn},      {"kPRV3", keys::PgUp},
    {"kHOM", keys::Home},      {"kEND", keys::End},        {"kNXT", keys::PgDn},
    {"kPRV", keys::PgUp},      {"kDC5", keys::Del},        {"kIC5", keys::Ins},
    {"kDC3", keys::Del},       {"kIC3", keys::Ins},        {nullptr, 0},
};

// Modifier flags of an xterm modifier parameter (2 = Shift, 3 = Alt, 5 = Ctrl ...).
constexpr int modShift = 1, modAlt = 2, modCtrl = 4;

// mods holds the flags above, not xterm's number. Ctrl wins over Alt, and Alt over Shift, when
// several are set. F5 with Ctrl gives CtrlF1 + 4, which is 0xFF62. F11 and F12 ignore modifiers,
// as keys.h has no modified codes for them.
int functionKey(int n, int mods) {
    if (n < 1 || n > 12)
        return 0;
    if (n <= 10) {
        if (mods & modCtrl)
            return keys::CtrlF1 + n - 1;
        if (mods & modAlt)
            return keys::AltF1 + n - 1;
        if (mods & modShift)
            return keys::ShiftF1 + n - 1;
        return keys::F1 + n - 1;
    }
    return n == 11 ? keys::F11 : keys::F12;
}

// The cursor keys that have a Ctrl form of their own.
int cursorKey(int plain, int mods) {
    if (!(mods & modCtrl))
        return plain;
    switch (plain) {
    case keys::Left:
        return keys::CtrlLeft;
    case keys::Right:
        return keys::CtrlRight;
    case keys::Home:
        return keys::CtrlHome;
    case keys::End:
        return keys::CtrlEnd;
    case keys::PgUp:
        return keys::CtrlPgUp;
    case keys::PgDn:
        return keys::CtrlPgDn;
    default:
        return plain;
    }
}

// The numbers for function keys skip 16 and 22, so the offset changes between groups: 15 is F5, 17
// is F6, 21 is F10 and 23 is F11.
int tildeKey(int n, int mods) {
    switch (n) {
    case 1:
    case 7:
        return cursorKey(keys::Home, mods);
    case 2:
        return keys::Ins;
    case 3:
        return keys::Del;
    case 4:
    case 8:
        return cursorKey(keys::End, mods);
    case 5:
        return cursorKey(keys::PgUp, mods);
    case 6:
        return cursorKey(keys::PgDn, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return functionKey(n - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return functionKey(n - 11, mods);
    case 23:
        return functionKey(11, mods);
    case 24:
        return functionKey(12, mods);
    default:
        return 0;
    }
}

// The key of a final byte shared by CSI and SS3 sequences; 0 when none.
int finalKey(int final, int mods) {
    switch (final) {
    case 'A':
        return keys::Up;
    case 'B':
        return keys::Down;
    case 'C':
        return cursorKey(keys::Right, mods);
    case 'D':
        return cursorKey(keys::Left, mods);
    case 'H':
        return cursorKey(keys::Home, mods);
    case 'F':
        return cursorKey(keys::End, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return functionKey(final - 'P' + 1, mods);
    default:
        return 0;
    }
}

} // namespace

const ExtendedKeyName* extendedKeyNames() {
    return extendedNames;
}

KeyDecoder::KeyDecoder() = default;

// A second bind of the same code replaces the key, so the list holds one entry per code.
void KeyDecoder::bind(int ncursesCode, int key) {
    for (Binding& b : bindings)
        if (b.code == ncursesCode) {
            b.key = key;
            return;
        }
    bindings.push_back({ncursesCode, key});
}

int KeyDecoder::altKey(int c) {
    // The index of a letter is its scan code's distance from AltQ, and the NULs fill the gaps
    // between keyboard rows. 'a' stands at index 14, giving 0x10 + 14 = 0x1E, the code of AltA. A
    // letter moved here would change its key.
    static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    if (c >= 'a' && c <= 'z')
        for (int i = 0; i < int(sizeof rows - 1); ++i)
            if (rows[i] == c)
                return keys::AltQ + i;
    if (c >= '1' && c <= '9')
        return keys::Alt1 + c - '1';
    if (c == '0')
        return keys::Alt0;
    if (c == '-')
        return keys::AltMinus;
    if (c == '=')
        return keys::AltEquals;
    return 0;
}

int KeyDecoder::map(int code) const {
    if (code < 0)
        return 0;
    if (code < 256) {
        switch (code) {
        case 0:
            return 0;
        case 127:
        case 8:
            return keys::Backspace;
        case 10:
        case 13:
            return keys::Enter;
        default:
            return code;
        }
    }
    // F11's scan code does not follow F10's, so the second branch adds the jump from 0x3B to 0x85.
    // KEY_F(12) gives 0x85 + 1 = 0x86.
    if (code >= KEY_F(1) && code <= KEY_F(12))
        return keys::F1 + (code <= KEY_F(10) ? code - KEY_F(1) : 0x85 - 0x3B + code - KEY_F(11));
    // xterm numbers its modified function keys on: F13..F24 with Shift,
    // F25..F36 with Ctrl, F49..F60 with Alt.
    if (code >= KEY_F(13) && code <= KEY_F(22))
        return keys::ShiftF1 + code - KEY_F(13);
    if (code >= KEY_F(25) && code <= KEY_F(34))
        return keys::CtrlF1 + code - KEY_F(25);
    if (code >= KEY_F(49) && code <= KEY_F(58))
        return keys::AltF1 + code - KEY_F(49);
    switch (code) {
    case KEY_UP:
        return keys::Up;
    case KEY_DOWN:
        return keys::Down;
    case KEY_LEFT:
    case KEY_SLEFT:
        return keys::Left;
    case KEY_RIGHT:
    case KEY_SRIGHT:
        return keys::Right;
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
    case KEY_FIND:
        return keys::Home;
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
    case KEY_SELECT:
        return keys::End;
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
        return keys::PgUp;
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
        return keys::PgDn;
    case KEY_IC:
    case KEY_SIC:
        return keys::Ins;
    case KEY_DC:
    case KEY_SDC:
        return keys::Del;
    case KEY_BTAB:
        return keys::ShiftTab;
    case KEY_BACKSPACE:
        return keys::Backspace;
    case KEY_ENTER:
        return keys::Enter;
    default:
        break;
    }
    // Reached after the fixed codes, so a binding cannot override a key decided above.
    for (const Binding& b : bindings)
        if (b.code == code)
            return b.key;
    return 0;
}

// The return value and key are separate answers. 0 means this is no sequence and the caller treats
// it as Alt with a character; a count with key 0 means an unknown sequence to be skipped. The
// caller guarantees that burst[i + 1] exists.
int KeyDecoder::decodeSequence(const std::vector<int>& burst, size_t i, int& key) {
    key = 0;
    const size_t n = burst.size();
    size_t j = i + 2;
    if (j >= n)
        return 0; // Esc [ or Esc O alone: Alt with that character
    auto isChar = [&](size_t k, int lo, int hi) {
        return k < n && burst[k] >= lo && burst[k] <= hi;
    };
    if (burst[i + 1] == 'O') {
        int mods = 0;
        // Some sequences put the modifier digit straight after the O: ESC O 5 D gives mods 4, so
        // CtrlLeft, and uses four codes.
        if (isChar(j, '2', '8'))
            mods = burst[j++] - '1';
        if (!isChar(j, 0x40, 0x7E))
            return 0;
        int f = burst[j];
        key = finalKey(f, mods);
        if (f == 'M')
            key = keys::Enter;
        return int(j - i + 1);
    }
    // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
    if (burst[j] == '[') {
        if (isChar(j + 1, 'A', 'E')) {
            key = keys::F1 + burst[j + 1] - 'A';
            return 4;
        }
        return 3;
    }
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool any = false;
    while (isChar(j, 0x30, 0x3F)) {
        int c = burst[j++];
        if (c >= '0' && c <= '9') {
            // The limit stops a long run of digits from overflowing: a parameter ends at 99999 at
            // most. Parameters after the fourth are read past but not stored.
            if (count < 4 && params[count] < 10000)
                params[count] = params[count] * 10 + c - '0';
            any = true;
        } else if (c == ';') {
            ++count;
        }
    }
    while (isChar(j, 0x20, 0x2F))
        ++j;
    if (!isChar(j, 0x40, 0x7E))
        return int(j - i); // broken or cut off: dropped whole
    int f = burst[j];
    // The parameter is one more than the flags. ESC [ 1 ; 5 C has params 1 and 5, so mods is 4 and
    // the key CtrlRight. A missing parameter, 0 or 1 means no modifier.
    int mods = count >= 1 && params[1] >= 2 ? params[1] - 1 : 0;
    if (f == '~')
        key = tildeKey(params[0], mods);
    else if (f == 'Z')
        key = keys::ShiftTab;
    else if (!any || params[0] == 1)
        key = finalKey(f, mods);
    return int(j - i + 1);
}

std::vector<int> KeyDecoder::decode(const std::vector<int>& burst) const {
    std::vector<int> out;
    const size_t n = burst.size();
    size_t i = 0;
    while (i < n) {
        int c = burst[i];
        // An Esc at the end or before another Esc stands alone, and the second one is then
        // examined afresh: ESC ESC [ A gives Esc, then Up.
        if (c != 27 || i + 1 >= n || burst[i + 1] == 27) {
            if (int k = map(c))
                out.push_back(k);
            ++i;
            continue;
        }
        int next = burst[i + 1];
        if (next == '[' || next == 'O') {
            int key = 0;
            if (int used = decodeSequence(burst, i, key)) {
                if (key)
                    out.push_back(key);
                // Advances even when key is 0, so the bytes of an unknown sequence are not taken
                // for typed characters.
                i += size_t(used);
                continue;
            }
        }
        // A keypad code may follow Esc too, when ncurses has already recognised the key; altKey is
        // asked about characters alone.
        int key = next < 256 ? altKey(next) : 0;
        if (!key && next >= KEY_F(1) && next <= KEY_F(10))
            key = keys::AltF1 + next - KEY_F(1);
        if (!key)
            key = map(next);
        if (key)
            out.push_back(key);
        i += 2;
    }
    return out;
}
