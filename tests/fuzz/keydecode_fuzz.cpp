// The key decoder over arbitrary terminal input: pairs of bytes are codes as
// wgetch returns them (characters, keypad codes and codes past the fixed
// ones, three of which are bound to extended key names). Every key that
// comes out is an ordinary key (1..255) or an extended one (0xFF00 + scan
// code), a burst never gives more keys than it has codes, and a burst
// without an Esc decodes code by code.
#include "console/keydecode.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KeyDecoder decoder = [] {
        KeyDecoder d;
        d.bind(600, 0xFF73);
        d.bind(601, 0xFF76);
        d.bind(602, 0xFF48);
        return d;
    }();
    std::vector<int> burst;
    bool escape = false;
    for (size_t i = 0; i + 1 < size; i += 2) {
        // Mostly characters, now and then a keypad or extended code.
        const int code = data[i + 1] & 0x80 ? (data[i] | (data[i + 1] & 3) << 8) : data[i];
        burst.push_back(code);
        escape |= code == 27;
    }
    const std::vector<int> keys = decoder.decode(burst);
    if (keys.size() > burst.size())
        __builtin_trap();
    for (int k : keys)
        if (!((k >= 1 && k <= 255) || (k >= 0xFF00 && k <= 0xFFFF)))
            __builtin_trap();
    if (!escape) {
        std::vector<int> oneByOne;
        for (int c : burst)
            if (int k = decoder.map(c))
                oneByOne.push_back(k);
        if (oneByOne != keys)
            __builtin_trap();
    }
    for (int c : burst) {
        const int k = decoder.map(c);
        if (k != 0 && !((k >= 1 && k <= 255) || (k >= 0xFF00 && k <= 0xFFFF)))
            __builtin_trap();
    }
    return 0;
}
