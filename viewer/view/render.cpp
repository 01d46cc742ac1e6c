#include "viewer/view/render.h"

#include <algorithm>
#include <cstdio>

#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/style/stylehooks.h"

namespace {

// A row never holds more cells than this, whatever the screen's width.
constexpr int maxRowCells = sizeof(TextRow::cells) / 2;

void putCell(TextRow& row, unsigned char c, int attribute) {
    row.cells[2 * row.cellCount] = c;
    row.cells[2 * row.cellCount + 1] = static_cast<unsigned char>(attribute);
    row.cellCount++;
}

void clearRow(FileBuffer& buffer, int row) {
    videoGotoXY(1, row);
    videoSetColor(buffer.foregndColor(), buffer.backgndColor());
    videoClearEol();
}

// Where the search mark lies on the line being drawn. Every byte position
// is answered, also past the first 1024, so a mark beyond bytes that make no
// cell (CR, layout switches) still shows.
struct Mark {
    int normal;
    int selected;
    bool wholeLine = false;
    int64_t from = 0;
    int64_t to = 0; // exclusive

    int attributeAt(int64_t offset) const {
        return wholeLine || (offset >= from && offset < to) ? selected : normal;
    }
};

struct SyntaxContext {
    TextRow* row;
    const Mark* mark;
};

int emitSyntaxByte(void* context, int offset, char byte, int colour) {
    auto* s = static_cast<SyntaxContext*>(context);
    emitCell(*s->row, static_cast<unsigned char>(byte), colour, s->mark->attributeAt(offset));
    return !s->row->full();
}

int layoutColour(const FileBuffer& buffer, const TextRow& row) {
    if (row.boldOn && row.underlineOn)
        return buffer.boldUnderlineColor();
    if (row.boldOn)
        return buffer.boldColor();
    if (row.underlineOn)
        return buffer.underlineColor();
    return buffer.foregndColor();
}

// Text with layout: overstrike (x BS x bold, _ BS x underline) and the
// bold (2) and underline (19) switches.
void emitWithLayout(FileBuffer& buffer, TextRow& row, const unsigned char* text, const Mark& mark,
                    int plain) {
    for (int64_t i = 0; text[i] && !row.full(); i++) {
        unsigned char c = text[i];
        if (c == 8 && i > 0 && text[i + 1]) {
            unsigned char next = text[i + 1];
            if (row.cellCount > 0) {
                int colour = text[i - 1] == next  ? buffer.boldColor()
                             : text[i - 1] == '_' ? buffer.underlineColor()
                                                  : plain;
                int index = 2 * (row.cellCount - 1);
                row.cells[index] = row.highBitFilter ? next & 0x7F : next;
                row.cells[index + 1] =
                    static_cast<unsigned char>((mark.attributeAt(i + 1) & 0xF0) | colour);
            }
            i++;
            continue;
        }
        // The bytes themselves, never with bit 7 (see the line index).
        if (c == 2 || c == 19) {
            (c == 2 ? row.boldOn : row.underlineOn) ^= 1;
            plain = layoutColour(buffer, row);
            continue;
        }
        emitCell(row, c, plain, mark.attributeAt(i));
    }
}

} // namespace

void emitCell(TextRow& row, unsigned char byte, int colour, int attribute) {
    if (row.full())
        return;
    int a = attribute != row.normalAttribute ? attribute : (attribute & 0xF0) | (colour & 0x0F);
    if (byte == 9 && row.expandTabs) {
        int stop = (row.column + row.tabWidth) / row.tabWidth * row.tabWidth;
        // A tab that would pass the last cell is cut there.
        for (; row.column < stop && !row.full(); row.column++)
            putCell(row, ' ', a);
        return;
    }
    if (row.highBitFilter)
        byte &= 0x7F;
    if (byte == 13 || byte == 10)
        return;
    putCell(row, byte, a);
    row.column++;
}

void drawTextLine(FileBuffer& buffer, int64_t line, int row) {
    if (line < 0 || line >= buffer.lineCount) {
        clearRow(buffer, row);
        return;
    }
    int foregnd = buffer.foregndColor();
    int binary = buffer.binary;
    TextRow out(buffer, foregnd + 16 * buffer.backgndColor(),
                buffer.selectedForegndColor() + 16 * buffer.selectedBackgndColor(),
                buffer.tabWidth(), !binary && buffer.expandTabs(),
                !binary && buffer.highBitFilter());
    const LineRecord& record = buffer.lines[line];
    int32_t state = record.state;

    int plain = foregnd;
    bool layout = !binary && buffer.textWithLayout();
    if (layout) {
        out.boldOn = state == stateBold || state == stateBoldUnderline;
        out.underlineOn = state == stateUnderline || state == stateBoldUnderline;
        plain = layoutColour(buffer, out);
    }

    Mark mark{out.normalAttribute, out.selectedAttribute};
    if (line == buffer.foundLine) {
        mark.wholeLine = buffer.foundLength == -1;
        mark.from = buffer.foundColumn;
        mark.to = buffer.foundColumn + buffer.foundLength;
    }
    out.inComment = state == stateInComment;
    out.inPreprocessor = state == statePreprocessor;

    const unsigned char* text = reinterpret_cast<const unsigned char*>(record.text);
    if (buffer.style && styleHooks.syntaxActive(buffer.style)) {
        // Style hook: the syntax colouring cuts the line into tokens.
        SyntaxContext context{&out, &mark};
        styleHooks.colorLine(*buffer.style, record.text, state, plain, out.inComment,
                             out.inPreprocessor, emitSyntaxByte, &context);
    } else if (layout) {
        emitWithLayout(buffer, out, text, mark, plain);
    } else {
        for (int64_t i = 0; text[i] && !out.full(); i++)
            emitCell(out, text[i], plain, mark.attributeAt(i));
    }

    int cols = std::min(screenInfo.cols, maxRowCells - buffer.leftColumn);
    if (cols < 1 || buffer.leftColumn < 0) {
        clearRow(buffer, row); // scrolled past anything a line can show
        return;
    }
    int filler = mark.wholeLine ? out.selectedAttribute : out.normalAttribute;
    while (out.cellCount < buffer.leftColumn + cols)
        putCell(out, ' ', filler);
    videoPutText(1, row, cols, row, out.cells + 2 * buffer.leftColumn);
}

void drawHexRow(FileBuffer& buffer, int64_t hexRow, int row) {
    if (hexRow < 0 || hexRow >= buffer.hexRowCount()) {
        clearRow(buffer, row);
        return;
    }
    int normal = buffer.foregndColor() + 16 * buffer.backgndColor();
    int selected = buffer.selectedForegndColor() + 16 * buffer.selectedBackgndColor();
    videoGotoXY(1, row);
    videoSetColor(buffer.foregndColor(), buffer.backgndColor());

    // 81 cells for an offset of 8 digits; offsets past 4 GiB take more.
    unsigned char cells[2 * 96];
    int n = 0;
    auto put = [&](unsigned char c, int attribute) {
        cells[2 * n] = c;
        cells[2 * n + 1] = static_cast<unsigned char>(attribute);
        n++;
    };
    const int64_t first = 16 * hexRow;
    char offset[24];
    std::snprintf(offset, sizeof offset, "%08llX ", static_cast<unsigned long long>(first));
    for (const char* p = offset; *p; p++)
        put(static_cast<unsigned char>(*p), normal);
    put(179, normal);
    static const char digits[] = "0123456789ABCDEF";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer.contents.get());
    auto inMark = [&](int64_t o) {
        return o >= buffer.foundOffset && o < buffer.foundOffset + buffer.foundLength;
    };
    for (int i = 0; i < 16; i++) {
        int64_t o = first + i;
        if (i % 4 == 0)
            put(' ', normal);
        if (o < buffer.contentsSize) {
            int a = inMark(o) ? selected : normal;
            put(digits[bytes[o] >> 4], a);
            put(digits[bytes[o] & 15], a);
        } else {
            put(' ', normal);
            put(' ', normal);
        }
        put(' ', normal);
    }
    put(179, normal);
    put(' ', normal);
    for (int i = 0; i < 16; i++) {
        int64_t o = first + i;
        if (o < buffer.contentsSize)
            put(bytes[o], inMark(o) ? selected : normal);
        else
            put(' ', normal);
    }
    put(' ', normal);
    // The row is 80 columns wide (plus the longer offset on a wide enough screen).
    int width = std::min(std::max(80, n - 1), screenInfo.cols);
    videoPutText(1, row, width, row, cells);
    // Nothing of the page drawn before may stay beside the row.
    if (width < screenInfo.cols) {
        videoGotoXY(width + 1, row);
        videoClearEol();
    }
}

namespace {

template <class DrawRow>
void drawPage(FileBuffer& buffer, int64_t top, int64_t count, DrawRow drawRow) {
    lockScreen();
    int row = 2;
    for (int64_t i = top; i <= count && row < screenInfo.rows; i++, row++)
        drawRow(buffer, i, row);
    for (; row < screenInfo.rows; row++)
        clearRow(buffer, row);
    unlockScreen();
}

} // namespace

void drawTextPage(FileBuffer& buffer) {
    drawPage(buffer, buffer.textTop, buffer.lineCount, drawTextLine);
}

void drawHexPage(FileBuffer& buffer) {
    drawPage(buffer, buffer.hexTop, buffer.hexRowCount(), drawHexRow);
}

void drawScrollMarks(FileBuffer& buffer) {
    bool hex = buffer.displayMode() == 1;
    int64_t top = hex ? buffer.hexTop : buffer.textTop;
    int64_t count = hex ? buffer.hexRowCount() : buffer.lineCount;
    lockScreen();
    videoGotoXY(screenInfo.cols - 9, screenInfo.rows);
    videoSetColor(settings.statusForegndColor, settings.statusBackgndColor);
    videoPrintf("%c%c", top < count - 1 ? 25 : ' ', top > 0 ? 24 : ' ');
    unlockScreen();
}

void redraw(FileBuffer& buffer) {
    buffer.matchLineEndsToView();
    if (buffer.displayMode() == 1)
        drawHexPage(buffer);
    else
        drawTextPage(buffer);
    drawScrollMarks(buffer);
}
