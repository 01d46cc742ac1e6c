// The line index and the renderer over arbitrary bytes. The first two bytes
// choose the view: word break, text with layout, the high-bit filter, tab
// expansion, hexadecimal view, one of four styles (none, block comments and
// strings, preprocessor lines with continuations, case-blind words with an
// escape character), the tab width, the screen width, a search mark and a
// horizontal scroll. The rest is the file.
//
// Every line record must lie inside the contents and in order, restoring the
// line ends must give back the file's bytes exactly, and every line and hex
// row must draw without reading outside the contents.
#include "console/console.h"
#include "recordingsink.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"
#include "viewer/view/render.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char styleText[] = "Style Blocks (.b) {\n"
                         " OpenComment => /* (*\n CloseComment => */ *)\n"
                         " SingleLineComment => //\n Strings => \"'\n"
                         " Reserved => int char return if else while\n"
                         " NumberPrefix => 0x $\n Symbols => +-*/=<>;(){}\n}\n"
                         "Style Lines (.l) {\n"
                         " OpenPreprocessor => #\n LineContinuation => \\\n"
                         " SingleLineComment => ;\n Reserved => define include\n}\n"
                         "Style Blind (.n) {\n"
                         " CaseSensitive => no\n CaseConvert => yes\n Escape => \\\n"
                         " Strings => \"\n Reserved => BEGIN END PROCEDURE\n"
                         " OpenComment => {\n CloseComment => }\n}\n";
const char* const extensions[] = {".txt", ".b", ".l", ".n"};

std::string scratchDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/vis_view_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

void setUp() {
    static bool done = false;
    if (done)
        return;
    done = true;
    CString error;
    if (!parseStyles(styleText, sizeof styleText - 1, "fuzz.set", error))
        __builtin_trap();
    conOpenMemory(25, 80);
    createScreenLock();
}

void checkIndex(const FileBuffer& b, const std::string& bytes) {
    if (b.lineCount < 1)
        __builtin_trap();
    const char* end = b.contents.get() + b.contentsSize;
    for (int64_t i = 0; i < b.lineCount; ++i) {
        // Lines follow each other, each within the contents, and no text
        // holds a NUL (a NUL ends a line).
        if (b.lineStart(i) < 0 || b.lineEnd(i) < b.lineStart(i) || b.lineEnd(i) > b.contentsSize ||
            (i > 0 && b.lineStart(i) < b.lineEnd(i - 1)))
            __builtin_trap();
        if (b.lineView(i).find('\0') != std::string_view::npos)
            __builtin_trap();
        if (b.lineState(i) < 0 || b.lineState(i) > 255)
            __builtin_trap();
    }
    if (*end != 0 || static_cast<size_t>(b.contentsSize) != bytes.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    setUp();
    const unsigned flags = data[0];
    const unsigned extra = data[1];
    std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    const int cols = flags & 0x80 ? 132 : 80;
    conOpenMemory(25, cols);
    videoGetInfo(screenInfo);

    settings = Settings();
    ViewSettings& view = settings.view;
    view.textWithLayout = (flags >> 1) & 1;
    view.highBitFilter = (flags >> 2) & 1;
    view.expandTabs = (flags >> 3) & 1;
    view.tabWidth = static_cast<int32_t>(extra % 20 + 1);
    view.wordBreak = flags & 1;
    view.displayMode = (flags >> 4) & 1;
    const int which = (flags >> 5) & 3;
    // The styles set their own view and word break; the rest follows the
    // global settings.
    for (auto& s : styles) {
        s->view.wordBreak = view.wordBreak;
        s->view.displayMode = view.displayMode;
    }

    const std::string name = std::string("f") + extensions[which];
    const std::string path = scratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    FileBuffer b(new FileInfo(scratchDir().c_str(), name.c_str(), path.c_str(),
                              static_cast<int64_t>(bytes.size()), Time(), Date(), 0));
    RecordingSink sink;
    b.load(sink, cols);
    if (!b.contents)
        __builtin_trap();
    checkIndex(b, bytes);

    if (std::memcmp(b.contents.get(), bytes.data(), bytes.size()) != 0)
        __builtin_trap();

    // A search mark somewhere in the file, and a horizontal scroll.
    b.leftColumn = static_cast<int>((extra >> 5) % 4) * 10;
    if (extra & 16) {
        b.foundLine = static_cast<int64_t>(extra % static_cast<unsigned>(b.lineCount));
        b.foundColumn = extra % 7;
        b.foundLength = extra & 8 ? -1 : extra % 5 + 1;
        b.foundOffset = b.lineStart(b.foundLine) + b.foundColumn;
    }

    lockScreen();
    if (b.inForce().displayMode == 1) {
        for (int64_t row = 0; row <= b.hexRowCount() && row < 4096; ++row)
            drawHexRow(b, row, 2);
    } else {
        for (int64_t line = 0; line <= b.lineCount && line < 4096; ++line)
            drawTextLine(b, line, 2 + static_cast<int>(line % 23));
    }
    unlockScreen();
    redraw(b);
    std::remove(path.c_str());
    return 0;
}
