// Key decoding: from what ncurses' wgetch returns (characters 0..255 and
// its KEY_* codes) to the viewer's key codes of keys.h.
//
// The decoder is pure: it knows the fixed ncurses keypad codes, and the
// terminal driver binds the codes that ncurses gives to the terminal's
// extended key names (kLFT5, kNXT5, ...; see extendedKeyNames) once the
// terminal description is loaded. Tests bind codes of their own.
#pragma once

#include <cstddef>
#include <vector>

// One extended terminfo key name and the viewer key it stands for.
struct ExtendedKeyName {
    const char* name;
    int key;
};

// The extended names worth binding, ended by a null name.
const ExtendedKeyName* extendedKeyNames();

class KeyDecoder {
public:
    KeyDecoder();

    // The terminal's description defines ncursesCode (a code of 256 or
    // more) for a key that stands for key.
    void bind(int ncursesCode, int key);

    // One code on its own: the viewer's key, or 0 when it is no key
    // (KEY_RESIZE, an unknown code, NUL).
    int map(int code) const;

    // Decodes a burst: the codes that arrived together, in order. Esc
    // followed at once by a key is Alt with that key (Alt letters, digits,
    // minus, equals and F1..F10 have codes; other keys count as typed
    // without Alt). A lone Esc, or Esc followed by Esc, is 27. Escape
    // sequences that the terminal description does not name (ESC [ ... or
    // ESC O ...) are decoded as xterm and the Linux console send them;
    // unknown ones are dropped whole. Codes that are no key are dropped.
    std::vector<int> decode(const std::vector<int>& burst) const;

    // Alt with the given character (letters of either case, digits, '-',
    // '='); 0 when Alt with it has no code.
    static int altKey(int c);

private:
    struct Binding {
        int code;
        int key;
    };
    std::vector<Binding> bindings;
    // Decodes the escape sequence starting at burst[i] (an ESC followed by
    // '[' or 'O'); returns the number of codes used and sets key (0 when
    // unknown).
    static int decodeSequence(const std::vector<int>& burst, std::size_t i, int& key);
};
