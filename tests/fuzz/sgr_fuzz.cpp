// The colour sequences over arbitrary bytes: a control sequence found at an
// Esc lies within the line (up to its NUL) and ends in a final byte; the
// colours any parameters select stay among the 16 text colours (or -1, the
// text's own), however many, long or odd the parameters are.
#include "viewer/view/sgr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One NUL-terminated line with an Esc in front, as the renderer meets it.
    std::vector<unsigned char> line(data, data + size);
    for (unsigned char& c : line)
        if (c == 0)
            c = 1;
    line.insert(line.begin(), 27);
    line.push_back(0);
    ControlSequence kind = ControlSequence::other;
    int length = controlSequenceLength(line.data(), kind);
    if (length < 0 || static_cast<size_t>(length) > line.size() - 1)
        __builtin_trap();
    if (length > 0) {
        unsigned char final = line[length - 1];
        if (length < 3 || line[1] != '[' || final < 0x40 || final > 0x7E)
            __builtin_trap();
        if (kind == ControlSequence::colours && final != 'm')
            __builtin_trap();
    }
    // The parameters of an SGR sequence, whatever the bytes.
    SgrState state;
    applySgr(state, line.data() + 1, static_cast<int>(line.size() - 2));
    if (state.foreground < -1 || state.foreground > 15 || state.background < -1 ||
        state.background > 15)
        __builtin_trap();
    if (size >= 3) {
        int nearest = nearestTextColour(data[0], data[1], data[2]);
        int palette = paletteToTextColour(data[0]);
        if (nearest < 0 || nearest > 15 || palette < 0 || palette > 15)
            __builtin_trap();
    }
    return 0;
}
