#include "viewer/view/topline.h"

#include <algorithm>
#include <string>

#include "path.h"
#include "ui/screenlock.h"
#include "ui/screentext.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"

namespace {

// The vertical bar of the top line (code page 437).
#define BAR "\xB3"

// Padded with blanks to width columns.
CString padded(const CString& text, int width) {
    int missing = width - textColumns(text);
    return missing > 0 ? text + CString(missing) : text;
}

// What the top line shows of the page and the buffer, as the main thread
// last drew it, and for which buffer: the clock draws the top line again
// with it when the file changed on disk, since the page's position, the
// layout and the buffer's `piped` flag are the main thread's to change.
// Under the screen lock.
struct Numbers {
    const FileBuffer* buffer = nullptr;
    int format = 0;
    long long line = 0, count = 0, percent = 0;
    int offset = 0;
    bool counting = false; // the index is still being built
    bool readsStdin = false;
};
Numbers drawn;

// Layouts 0 and 1 begin alike: line, then count or percent, then the
// horizontal offset; a quick update writes just this part.
// While the index is still being built, the count is the lines counted so
// far with a "+" after it.
void writeNumbers(const Numbers& n) {
    videoGotoXY(1, 1);
    if (n.format == 1)
        videoPrintf("%10lld " BAR " %9lld%% " BAR " ", n.line, n.percent);
    else if (n.counting)
        videoPrintf("%10lld " BAR " %9lld+ " BAR " ", n.line, n.count);
    else
        videoPrintf("%10lld " BAR " %10lld " BAR " ", n.line, n.count);
    if (n.offset > 0)
        videoPrintf("+%4i", n.offset);
    else
        videoPrintf("     ");
}

void writeQuick(const Numbers& n) {
    if (n.format == 2) {
        videoGotoXY(37, 1);
        videoPrintf("%10lld", n.line);
        return;
    }
    writeNumbers(n);
}

void writeFull(const FileBuffer& buffer, const Numbers& n) {
    const FileInfo& info = *buffer.info;
    FileStamp stamp = buffer.stamp(); // the clock may be moving it on
    // Fixed widths keep the name field where the layout puts it, whatever
    // the country's date and clock style.
    CString date = padded(CString(stamp.date), 10);
    CString time = padded(CString(stamp.time), 7);
    char mark = stamp.changed ? '*' : ' ';
    videoGotoXY(1, 1);
    if (n.format == 2) {
        CString name = topLineName(info, n.readsStdin, 30);
        videoPrintf("%s " BAR " %s " BAR " %10lld " BAR " %10lld " BAR "%c",
                    static_cast<const char*>(date), static_cast<const char*>(time),
                    static_cast<long long>(stamp.size), n.line, mark);
        videoWriteText(name);
    } else {
        CString name = topLineName(info, n.readsStdin, screenInfo.cols - 58);
        writeNumbers(n);
        videoPrintf(" " BAR " %s " BAR " %s " BAR "%c", static_cast<const char*>(date),
                    static_cast<const char*>(time), mark);
        videoWriteText(name);
    }
    videoClearEol();
}

void writeTopLine(const FileBuffer& buffer, const Numbers& n, int quick) {
    videoSetColor(settings.statusForegndColor, settings.statusBackgndColor);
    if (quick && !buffer.changedOnDisk())
        writeQuick(n);
    else
        writeFull(buffer, n);
}

// While the index is being built the line count is not known: the share of
// the contents before the end of the page's last line stands in for it.
int64_t indexingPercent(const FileBuffer& buffer) {
    if (buffer.contentsSize <= 0 || buffer.lineCount <= 0)
        return 0;
    const int64_t top = buffer.hasLine(buffer.textTop) ? buffer.textTop : 0;
    int64_t last =
        std::clamp<int64_t>(top + screenInfo.rows - 3, top, buffer.linesThereFrom(top) - 1);
    return buffer.lineEnd(last) * 100 / buffer.contentsSize;
}

} // namespace

int topLineFormatOf(const FileBuffer& buffer) {
    int format = buffer.inForce().topLineFormat;
    return format < 0 || format > 2 ? 0 : format;
}

int64_t topLinePercent(int64_t lineCount, int64_t textTop, int rows) {
    if (lineCount <= 0)
        return 0;
    int64_t divisor = textTop + rows - 2;
    if (lineCount - 1 < divisor)
        return 100;
    int64_t q = (lineCount - 1) * 10000 / divisor;
    return q == 0 ? 0 : 1000000 / q;
}

CString topLineName(const FileInfo& info, bool readsStdin, int width) {
    if (width < 1)
        return CString();
    if (readsStdin)
        return padded("<stdin>", width);
    if (textColumns(info.fullName) <= width)
        return padded(info.fullName, width);
    // Columns, not bytes, and whole characters: the directory's start is cut
    // so that no character is split, and so is a name too long for the field.
    std::string name(info.name);
    std::string gap = std::string("...") + pathSeparator();
    int keep = width - textColumns(name.c_str()) - textColumns(gap.c_str());
    std::string field;
    if (keep > 0)
        field.assign(info.dirName, static_cast<size_t>(
                                       textBytesWithin(info.dirName, info.dirName.length(), keep)));
    field += gap + name;
    if (textColumns(field.c_str()) > width) {
        field.resize(static_cast<size_t>(
            textBytesWithin(field.c_str(), static_cast<int>(field.size()), width - 1)));
        field += '\x10';
    }
    return padded(field.c_str(), width);
}

void showTopLine(FileBuffer& buffer, int quick) {
    Numbers n;
    n.buffer = &buffer;
    n.format = topLineFormatOf(buffer);
    n.count = buffer.knownLines();
    n.line = std::min<long long>(buffer.textTop + 1, n.count);
    n.percent = topLinePercent(n.count, buffer.textTop, screenInfo.rows);
    n.counting = buffer.indexing();
    if (n.counting)
        n.percent = indexingPercent(buffer);
    n.offset = buffer.leftColumn;
    n.readsStdin = buffer.info->piped && !buffer.filtered();
    lockScreen();
    drawn = n;
    writeTopLine(buffer, n, quick);
    unlockScreen();
}

void showTopLineChanged(FileBuffer& buffer) {
    lockScreen();
    if (drawn.buffer == &buffer)
        writeTopLine(buffer, drawn, 0);
    unlockScreen();
}
