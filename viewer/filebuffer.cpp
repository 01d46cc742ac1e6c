#include "filebuffer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "clock.h"
#include "console.h"
#include "dir.h"
#include "globals.h"
#include "misc.h"
#include "screenlock.h"
#include "stylehooks.h"
#include "system.h"
#include "topline.h"
#include "video.h"

void (*beforeFileRead)(const FileInfo& info) = nullptr;

namespace {

// Blocks of piped input start at this size and double, so input of any size
// is read with a logarithmic number of (cheap, usually in place) reallocs.
constexpr size_t firstPipeBlock = 64 * 1024;

void showSystemError(const CString& name, int error) {
    showError(name + ": " + std::strerror(error));
}

// The file name as one shell word: single-quoted, each ' written as '\''.
std::string shellWord(const char* text) {
    std::string word = "'";
    for (const char* p = text; *p; p++)
        if (*p == '\'')
            word += "'\\''";
        else
            word += *p;
    return word + "'";
}

// The filter command with the quoted file name in place of its "%s". The
// style's text is never used as a printf format: "%%" gives "%", any other
// "%" stays as it stands, and only the first "%s" takes the name.
std::string filterCommand(const char* filter, const char* fullName) {
    std::string command;
    bool named = false;
    for (const char* p = filter; *p; p++) {
        if (p[0] == '%' && p[1] == '%') {
            command += '%';
            p++;
        } else if (p[0] == '%' && p[1] == 's' && !named) {
            command += shellWord(fullName);
            named = true;
            p++;
        } else {
            command += *p;
        }
    }
    return command;
}

bool isExecutableFile(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status s = fs::status(file, ec);
    if (ec || !fs::is_regular_file(s))
        return false;
    fs::perms x = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (s.permissions() & x) != fs::perms::none;
}

// The filter program must exist: a name with a separator is taken as it
// stands; otherwise each directory of PATH and then the current directory
// is tried with the name unchanged, then with ".exe", then with ".cmd".
bool filterProgramExists(const std::string& program) {
    if (program.empty())
        return false;
    if (program.find('/') != std::string::npos)
        return isExecutableFile(program);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const char* suffix : {"", ".exe", ".cmd"}) {
        size_t start = 0;
        while (true) {
            size_t stop = path.find(':', start);
            std::string dir = path.substr(start, stop - start);
            // An empty entry of PATH is the current directory, as the shell has it.
            if (isExecutableFile(std::filesystem::path(dir.empty() ? "." : dir) /
                                 (program + suffix)))
                return true;
            if (stop == std::string::npos)
                break;
            start = stop + 1;
        }
        if (isExecutableFile(std::filesystem::path(".") / (program + suffix)))
            return true;
    }
    return false;
}

constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;

bool endsLine(unsigned char b) {
    return b == 0 || b == LF || b == CR;
}
// Bold (2) and underline (19) switches, also with bit 7 set.
bool isLayoutByte(unsigned char b) {
    unsigned char m = b & 0x7F;
    return m == 2 || m == 19;
}
int32_t layoutState(int bold, int underline) {
    return bold && underline ? stateBoldUnderline
           : underline       ? stateUnderline
           : bold            ? stateBold
                             : statePlain;
}

// Index of the first nonzero byte of a word loaded from memory.
int firstMarked(uint64_t word) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(word) / 8;
    else
        return std::countl_zero(word) / 8;
}

// The first byte in [p, end) that can end a line (NUL, LF, CR) or, with
// `layout`, switches bold or underline; end when there is none. Sixteen
// bytes are tested at a time, so ordinary text costs about as much as a
// memchr.
template <bool layout> unsigned char* findSpecial(unsigned char* p, unsigned char* end) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    while (end - p >= 16) {
        Bytes x;
        std::memcpy(&x, p, sizeof x);
        auto hit = (x == 0) | (x == LF) | (x == CR);
        if constexpr (layout) {
            Bytes m = x & 0x7F;
            hit |= (m == 2) | (m == 19);
        }
        uint64_t half[2];
        std::memcpy(half, &hit, sizeof half);
        if (half[0])
            return p + firstMarked(half[0]);
        if (half[1])
            return p + 8 + firstMarked(half[1]);
        p += 16;
    }
    for (; p < end; p++)
        if (endsLine(*p) || (layout && isLayoutByte(*p)))
            return p;
    return end;
}

// Word break at the blank at p: the word after it (up to NUL, blank, CR,
// LF, 2 or 19, bit 7 ignored) would reach the screen width. The contents end
// in a NUL, so the walk stops there at the latest.
bool breaksAt(const unsigned char* p, int64_t column, int width) {
    int64_t room = width - column;
    const unsigned char* q = p + 1;
    for (; q - (p + 1) < room; q++) {
        unsigned char m = *q & 0x7F;
        if (m == 0 || m == ' ' || m == CR || m == LF || m == 2 || m == 19)
            break;
    }
    return column + (q - (p + 1)) >= width;
}

// The counting pass: the number of line ends (a CR LF pair is one) and
// whether a NUL was seen. Without word break the column count does not
// matter, and only the line-end bytes are looked at.
int64_t countLineEnds(unsigned char* c, int64_t size, bool wordBreak, int width, int& binary) {
    unsigned char* end = c + size;
    int64_t n = 0;
    if (!wordBreak) {
        for (unsigned char* p = c; (p = findSpecial<false>(p, end)) < end; n++) {
            unsigned char b = *p++;
            if (b == 0)
                binary = 1;
            else if (b == CR && p < end && *p == LF)
                p++;
        }
        return n;
    }
    int64_t column = 0;
    for (unsigned char* p = c; p < end; p++) {
        unsigned char b = *p;
        if (!endsLine(b)) {
            if (b != ' ' || !breaksAt(p, column, width)) {
                column += !isLayoutByte(b);
                continue;
            }
        } else if (b == 0) {
            binary = 1;
        } else if (b == CR && p + 1 < end && p[1] == LF) {
            p++;
        }
        n++;
        column = 1;
    }
    return n;
}

} // namespace

FileBuffer::FileBuffer(FileInfo* info) : info(info) {
    // Style hook: the style for the file; null while no style module is connected.
    if (styleHooks.findStyleForFile)
        style = styleHooks.findStyleForFile(info->fullName);
    if (filtered())
        info->piped = 1;
}

FileBuffer::~FileBuffer() {
    delete[] lines;
    std::free(contents);
    delete info;
}

FileBuffer* newStdinBuffer() {
    return new FileBuffer(newStdinFileInfo());
}

// Style or global (style hook: the style's field of the same name).
int FileBuffer::displayMode() const {
    return style ? styleHooks.field(*style, styleDisplayMode) : globalDisplayMode;
}
int FileBuffer::wordBreakOn() const {
    return style ? styleHooks.field(*style, styleWordBreak) : globalWordBreak;
}
int FileBuffer::tabWidth() const {
    int w = style ? styleHooks.field(*style, styleTabWidth) : settings.tabWidth;
    return w < 1 ? 1 : w;
}
int FileBuffer::expandTabs() const {
    return style ? styleHooks.field(*style, styleExpandTabs) : settings.expandTabs;
}
int FileBuffer::highBitFilter() const {
    return style ? styleHooks.field(*style, styleHighBitFilter) : settings.highBitFilter;
}
int FileBuffer::textWithLayout() const {
    return style ? styleHooks.field(*style, styleTextWithLayout) : settings.textWithLayout;
}
int FileBuffer::foregndColor() const {
    return style ? styleHooks.field(*style, styleForegndColor) : settings.foregndColor;
}
int FileBuffer::backgndColor() const {
    return style ? styleHooks.field(*style, styleBackgndColor) : settings.backgndColor;
}
int FileBuffer::selectedForegndColor() const {
    return style ? styleHooks.field(*style, styleSelectedForegndColor)
                 : settings.selectedForegndColor;
}
int FileBuffer::selectedBackgndColor() const {
    return style ? styleHooks.field(*style, styleSelectedBackgndColor)
                 : settings.selectedBackgndColor;
}
int FileBuffer::boldColor() const {
    return style ? styleHooks.field(*style, styleBoldColor) : settings.boldColor;
}
int FileBuffer::underlineColor() const {
    return style ? styleHooks.field(*style, styleUnderlineColor) : settings.underlineColor;
}
int FileBuffer::boldUnderlineColor() const {
    return style ? styleHooks.field(*style, styleBoldUnderlineColor) : settings.boldUnderlineColor;
}
int FileBuffer::filtered() const {
    return style && styleHooks.field(*style, styleFilterEnabled) &&
           *styleHooks.externalFilter(*style);
}

void FileBuffer::unload(int release) {
    if (!release || info->piped || !contents)
        return;
    lineCount = 0;
    delete[] lines;
    lines = nullptr;
    std::free(contents);
    contents = nullptr;
}

void FileBuffer::load() {
    if (hasChanged())
        unload(1);
    if (contents)
        return;
    changed = 0;
    showTopLine(*this, 0);
    redrawIdleLine();

    int ok;
    if (info->piped && filtered()) {
        std::FILE* pipe = nullptr;
        if (!openFilter(pipe))
            return;
        ok = readPipe(pipe, 1);
    } else if (info->piped) {
        showMessage("Reading...");
        messageCountdown = 0;
        ok = readPipe(stdin, 0);
    } else {
        ok = readFile();
    }
    if (!ok)
        return;
    analyse();
    messageCountdown = messageHoldTicks;
}

int FileBuffer::takeContents(char* data, int64_t size) {
    data[size] = 0;
    contents = data;
    info->size = size;
    return 1;
}

int FileBuffer::readFile() {
    const CString& name = info->fullName;
    // A directory opens for reading on Linux and fails only at the read.
    SysFileStatus status;
    if (sysStat(name, status) && status.isDirectory) {
        showSystemError(name, EISDIR);
        return 0;
    }
    std::FILE* f = std::fopen(name, "rb");
    if (!f) {
        showSystemError(name, errno);
        return 0;
    }
    showMessage("Reading...");
    messageCountdown = 0;
    if (beforeFileRead)
        beforeFileRead(*info);
    int64_t size = info->size;
    char* data = nullptr;
    if (size >= 0 && static_cast<uint64_t>(size) < SIZE_MAX / 2)
        data = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (!data) {
        std::fclose(f);
        showSystemError(name, ENOMEM);
        return 0;
    }
    size_t got = std::fread(data, 1, static_cast<size_t>(size), f);
    if (got < static_cast<size_t>(size) && std::ferror(f)) {
        int error = errno;
        std::fclose(f);
        std::free(data);
        showSystemError(name, error);
        return 0;
    }
    std::fclose(f);
    // A file that shrank since its directory entry was read: keep what is
    // there, never bytes that were not in the file.
    return takeContents(data, static_cast<int64_t>(got));
}

int FileBuffer::openFilter(std::FILE*& pipe) {
    const char* filter = styleHooks.externalFilter(*style);
    std::string text = filter;
    std::string program = text.substr(0, text.find(' '));
    if (!filterProgramExists(program)) {
        showSystemError(program.c_str(), ENOENT);
        return 0;
    }
    std::string command = filterCommand(filter, info->fullName);
    // The clock must not draw while the child starts on our terminal.
    suspendClock();
    pipe = sysOpenPipe(command.c_str());
    int error = errno;
    resumeClock();
    if (!pipe) {
        showSystemError(program.c_str(), error);
        return 0;
    }
    showMessage("Reading...");
    messageCountdown = 0;
    return 1;
}

int FileBuffer::readPipe(std::FILE* source, int isFilter) {
    size_t capacity = firstPipeBlock;
    size_t size = 0;
    char* data = static_cast<char*>(std::malloc(capacity + 1));
    bool full = data == nullptr;
    while (data) {
        if (size == capacity) {
            char* grown = static_cast<char*>(std::realloc(data, 2 * capacity + 1));
            if (!grown) {
                full = true;
                break;
            }
            data = grown;
            capacity *= 2;
        }
        size_t got = std::fread(data + size, 1, capacity - size, source);
        size += got;
        if (got == 0)
            break;
    }
    if (isFilter) {
        if (sysClosePipe(source) != 0)
            showError("Bad pipe");
        lockScreen();
        conSetCursorShape(0); // the filter may have shown the cursor
        unlockScreen();
        clearMessageLine = true;
    } else {
        // Our own keys come from the terminal anyway; standard input is
        // reopened on it so that programs we start find the terminal there.
        if (!sysReopenStdinOnTerminal()) {
            std::fputs("Vistrel/2: Could not reopen the console after reading from redirected "
                       "stdin\n",
                       stderr);
            std::fputs("            Terminating...\n", stderr);
        }
    }
    if (full) {
        std::free(data);
        showSystemError(isFilter ? info->fullName : info->name, ENOMEM);
        return 0;
    }
    // Give back the slack of the last doubling (shrinking happens in place).
    if (char* fitted = static_cast<char*>(std::realloc(data, size + 1)))
        data = fitted;
    takeContents(data, static_cast<int64_t>(size));
    showTopLine(*this, 0);
    redrawIdleLine();
    return 1;
}

int FileBuffer::hasChanged() {
    SysFileStatus status;
    if (info->fullName.length() == 0 || !sysStat(info->fullName, status))
        return changed;
    // The same date and time words as the directory listing, so that a
    // FileInfo made from a directory entry compares equal while unchanged.
    _FDATE d;
    _FTIME t;
    fileDateTime(static_cast<long>(status.mtime), d, t);
    Date date(static_cast<short>(d.day), static_cast<short>(d.month),
              static_cast<short>(1980 + d.year));
    Time time(t.hours, t.minutes, static_cast<unsigned short>(2 * t.twosecs));
    if (status.size != info->size || date != info->date || time != info->time) {
        info->size = status.size;
        info->date = date;
        info->time = time;
        changed = 1;
        return 1;
    }
    return changed;
}

void FileBuffer::analyse() {
    restoreLineEnds();
    delete[] lines;
    lines = nullptr;
    lineCount = 0;
    if (!contents)
        return;
    // Style hook: syntax colouring decides the message and excludes word break.
    bool syntax = style && styleHooks.syntaxActive(style);
    if (syntax) {
        showMessage(sformat("Analysing syntax against style %s...", styleHooks.name(*style)));
        styleHooks.setField(*style, styleWordBreak, 0);
    } else {
        showMessage("Scanning...");
    }
    messageCountdown = 0;

    unsigned char* c = reinterpret_cast<unsigned char*>(contents);
    int64_t size = info->size;
    unsigned char* end = c + size;
    bool wordBreak = wordBreakOn();
    int width = screenInfo.cols;
    binary = 0;
    int64_t count = countLineEnds(c, size, wordBreak, width, binary);
    if (binary)
        showMessage("Binary file detected...");
    // The last line of a text without a final line end counts too; in a
    // binary file the bytes after the last line end form no line.
    bool unterminated = !binary && size > 0 && end[-1] != CR && end[-1] != LF;
    if (unterminated || size == 0)
        count++;

    lines = new (std::nothrow) LineRecord[count];
    if (!lines) {
        std::free(contents);
        contents = nullptr;
        showSystemError(info->piped ? info->name : info->fullName, ENOMEM);
        return;
    }
    lineCount = count;
    int64_t filled = indexLines(c, size, unterminated, syntax && !binary, wordBreak, width);
    // Both passes make the same decisions, so this holds; it keeps the
    // index sound should a style's analysis skip a line end.
    if (filled < lineCount)
        lineCount = filled;
    redrawIdleLine();
}

int64_t FileBuffer::indexLines(unsigned char* c, int64_t size, bool unterminated, bool syntax,
                               bool wordBreak, int width) {
    unsigned char* end = c + size;
    int64_t rec = 0;
    lines[0] = {contents, nullptr, statePlain, 0};
    int bold = 0, underline = 0;
    auto startLine = [&](unsigned char* text, int32_t state) {
        lines[++rec] = {reinterpret_cast<char*>(text), nullptr, state, 0};
    };
    auto patch = [&](unsigned char* terminator) {
        lines[rec].end = reinterpret_cast<char*>(terminator);
        lines[rec].savedChar = static_cast<char>(*terminator);
        *terminator = 0;
    };

    if (!syntax && !wordBreak) {
        // Only line ends and layout switches matter: jump from one to the next.
        bool layout = !binary;
        unsigned char* p = c;
        while ((p = layout ? findSpecial<true>(p, end) : findSpecial<false>(p, end)) < end) {
            unsigned char b = *p;
            if (!endsLine(b)) {
                ((b & 0x7F) == 2 ? bold : underline) ^= 1;
                p++;
                continue;
            }
            unsigned char* terminator = p++;
            if (b != 0)
                patch(terminator);
            if (b == CR && p < end && *p == LF)
                p++;
            if (rec + 1 < lineCount)
                startLine(p, layoutState(bold, underline));
        }
        return rec + 1;
    }

    // Style hook: the syntax analysis runs inside this pass.
    void* analysis = syntax ? styleHooks.beginSyntaxAnalysis(*style) : nullptr;
    int64_t limit = size + (unterminated ? 1 : 0); // the final NUL ends the last line
    int64_t column = 0;
    unsigned char* lineStart = c;
    for (int64_t i = 0; i < limit; i++) {
        unsigned char* p = c + i;
        unsigned char b = *p;
        int skip = 0;
        if (!binary) {
            if (analysis)
                skip =
                    styleHooks.syntaxStep(analysis, reinterpret_cast<char*>(p), lines[rec].state);
            unsigned char m = b & 0x7F;
            if (m == 2)
                bold ^= 1;
            else if (m == 19)
                underline ^= 1;
        }
        if (!endsLine(b) && !(wordBreak && b == ' ' && breaksAt(p, column, width))) {
            column += !isLayoutByte(b);
            if (skip > 0)
                i += std::min<int64_t>(skip, limit - 1 - i);
            continue;
        }
        char last = p > lineStart ? static_cast<char>(p[-1]) : 0;
        if (b != 0)
            patch(p);
        if (b == CR && i + 1 < size && c[i + 1] == LF)
            i++;
        if (rec + 1 < lineCount) {
            unsigned char* text = c + std::min(i + 1, size);
            int32_t state = layoutState(bold, underline);
            if (analysis)
                state = styleHooks.syntaxLineEnd(analysis, last, state);
            startLine(text, state);
            lineStart = text;
        }
        column = 1;
    }
    if (analysis)
        styleHooks.endSyntaxAnalysis(analysis);
    return rec + 1;
}

void FileBuffer::restoreLineEnds() {
    for (int64_t i = 0; i < lineCount; i++)
        if (lines[i].end)
            *lines[i].end = lines[i].savedChar;
}

void FileBuffer::terminateLines() {
    for (int64_t i = 0; i < lineCount; i++)
        if (lines[i].end)
            *lines[i].end = 0;
}
