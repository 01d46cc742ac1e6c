// The settings reader over arbitrary bytes: whatever the configuration file
// holds, every field ends inside its range, a record read back from its own
// encoding is the same record, and reading the bytes from a file gives what
// decoding them in memory gives.
#include "viewer/app/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Tells whether every listed field holds a value the program accepts: colours 0 to 15, switches
// exactly 0 or 1. A field left out of these lists goes unchecked, so a new setting needs its place
// here.
bool inRange(const Settings& s) {
    const ViewSettings& v = s.view;
    const int32_t colours[] = {v.foregndColor,
                               v.backgndColor,
                               v.selectedForegndColor,
                               v.selectedBackgndColor,
                               s.statusForegndColor,
                               s.statusBackgndColor,
                               v.boldColor,
                               v.underlineColor,
                               v.boldUnderlineColor,
                               s.driveBarForegndColor,
                               s.driveBarBackgndColor,
                               s.hotKeyForegndColor,
                               s.hotKeyBackgndColor,
                               s.fileListForegndColor,
                               s.fileListBackgndColor,
                               s.fileCursorForegndColor,
                               s.fileCursorBackgndColor};
    for (int32_t c : colours)
        if (c < 0 || c > 15)
            return false;
    const int32_t switches[] = {
        s.sound,           s.regexpSearch,   v.expandTabs,   s.lastSearchCaseSensitive,
        s.keepFilesLoaded, v.textWithLayout, v.highBitFilter};
    for (int32_t x : switches)
        if (x != 0 && x != 1)
            return false;
    return v.tabWidth >= 1 && v.tabWidth <= 20 && v.topLineFormat >= 0 && v.topLineFormat <= 2;
}

// Compares the encoded bytes rather than the structs, whose padding may differ between equal
// records. This needs encodeSettings to fill the whole buffer, as x and y start uninitialised, and
// it cannot see a field that the encoding leaves out.
bool same(const Settings& a, const Settings& b) {
    unsigned char x[settingsFileSize], y[settingsFileSize];
    encodeSettings(a, x);
    encodeSettings(b, y);
    return std::memcmp(x, y, sizeof x) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Settings decoded;
    // The size may be zero, short of a full record or beyond it, and the fields must still end in
    // range.
    decodeSettings(data, static_cast<long>(size), decoded);
    if (!inRange(decoded))
        __builtin_trap();

    unsigned char bytes[settingsFileSize];
    encodeSettings(decoded, bytes);
    Settings again;
    // Decoding has already forced the values into range, so a second pass must change nothing.
    decodeSettings(bytes, settingsFileSize, again);
    if (!same(decoded, again))
        __builtin_trap();

    // Built once per process; the process id keeps fuzzers running side by side from overwriting
    // each other's file.
    static const std::string path = "/tmp/vis_settings_fuzz_" + std::to_string(getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Failing to create the file says nothing about the reader, so the input is passed over.
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    // Closing flushes the buffered bytes, which must be on disk before loadSettings opens the
    // path.
    std::fclose(f);
    Settings loaded;
    // Loading must succeed for any contents, even an empty file; bad bytes are corrected, not
    // refused.
    if (!loadSettings(path.c_str(), loaded) || !same(loaded, decoded))
        __builtin_trap();
    std::remove(path.c_str());
    return 0;
}
