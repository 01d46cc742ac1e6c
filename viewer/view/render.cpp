#include "viewer/view/render.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "ui/screenlock.h"
#include "ui/video.h"
#include "utf8.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/style/style.h"
#include "viewer/style/syntax.h"
#include "viewer/view/searching.h"
#include "viewer/view/sgr.h"

namespace {

// A row never holds more cells than this, whatever the screen's width.
constexpr int maxRowCells = sizeof(TextRow::cells) / sizeof(Cell);

// The most of a line that a row is built from: far more bytes than its
// cells take, also of text whose control sequences, layout switches and
// combining marks take none.
constexpr int64_t maxRowBytes = 256 * 1024;

// The bytes of a line that its row can show, NUL-terminated for the cell
// emission and the colouring, which look ahead up to the NUL. (A line's text
// holds no NUL: a NUL ends a line.)
std::string rowBytes(const FileBuffer& buffer, int64_t line) {
    return std::string(buffer.lineText(line),
                       static_cast<size_t>(std::min(buffer.lineLength(line), maxRowBytes)));
}

void clearRow(FileBuffer& buffer, int row) {
    videoGotoXY(1, row);
    const ViewSettings shown = buffer.inForce();
    videoSetColor(shown.foregndColor, shown.backgndColor);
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

    // The other matches of the last search on the line, or null.
    const unsigned char* other = nullptr;
    int otherAttribute = 0;

    int attributeAt(int64_t offset) const {
        if (wholeLine || (offset >= from && offset < to))
            return selected;
        return other && offset < otherMatchReach && other[offset] ? otherAttribute : normal;
    }
};

int layoutColour(const ViewSettings& shown, bool bold, bool underline) {
    if (bold && underline)
        return shown.boldUnderlineColor;
    if (bold)
        return shown.boldColor;
    if (underline)
        return shown.underlineColor;
    return shown.foregndColor;
}

int layoutColour(const ViewSettings& shown, const TextRow& row) {
    return layoutColour(shown, row.boldOn, row.underlineOn);
}

// The attribute of text with layout outside the search mark: the colour
// sequences' colours where they chose one (bold brightens it), else the
// layout colours of bold and underline, whether switched by bytes or by
// sequences; reverse swaps the two.
int layoutAttribute(const ViewSettings& shown, const TextRow& row, const SgrState& sgr,
                    int normal) {
    bool bold = row.boldOn || sgr.bold, underline = row.underlineOn || sgr.underline;
    int fg = sgr.foreground >= 0 ? sgr.foreground | (sgr.bold ? 8 : 0)
                                 : layoutColour(shown, bold, underline);
    int bg = sgr.background >= 0 ? sgr.background : (normal >> 4) & 15;
    if (sgr.reverse)
        std::swap(fg, bg);
    return (fg & 15) | (bg & 15) << 4;
}

// The bytes of the character at p: one in a code page 437 row and for a
// byte that starts no UTF-8 character.
int charLength(const TextRow& row, const unsigned char* p) {
    if (!row.utf8 || *p < 0x80)
        return 1;
    char32_t code = 0;
    int n = decodeUtf8(p, 4, code);
    return n ? n : 1;
}

// Text with layout: overstrike (x BS x bold, _ BS x underline, character by
// character), the bold (2) and underline (19) switches and the colour
// sequences (ESC [ ... m); any other escape shows as its bytes.
void emitWithLayout(const ViewSettings& shown, TextRow& row, const unsigned char* text,
                    const Mark& mark, int64_t limit) {
    SgrState sgr;
    // The bytes of the character drawn last and the cell its cells start at.
    int64_t lastStart = -1, lastEnd = -1;
    int lastCell = 0;
    for (int64_t i = 0; i < limit && text[i] && !row.full();) {
        unsigned char c = text[i];
        if (c == 8 && i > 0 && text[i + 1]) {
            int64_t next = i + 1;
            int n = charLength(row, text + next);
            finishRow(row);
            if (row.cellCount > 0) {
                bool whole = lastEnd == i;
                int64_t before = whole ? i - lastStart : 1;
                const unsigned char* prev = text + i - before;
                bool same = before == n && std::equal(prev, prev + n, text + next);
                int plain = layoutColour(shown, row);
                int colour = same                            ? shown.boldColor
                             : before == 1 && prev[0] == '_' ? shown.underlineColor
                                                             : plain;
                // The cells of the character before give way; of a tab's
                // blanks only the last.
                int from = whole && row.cellCount - lastCell <= 2 ? lastCell : row.cellCount - 1;
                row.column -= row.cellCount - from;
                row.cellCount = from;
                if (row.markTo > from)
                    row.markTo = from;
                if (row.markFrom >= from)
                    row.markFrom = row.markTo = -1;
                int markAttribute = mark.attributeAt(next);
                int a = (markAttribute & 0xF0) | colour;
                for (int k = 0; k < n; k++)
                    emitWithAttribute(row, text[next + k], a, markAttribute != mark.normal);
                finishRow(row);
                lastStart = next;
                lastEnd = next + n;
                lastCell = from;
            }
            i = next + n;
            continue;
        }
        // The bytes themselves, never with bit 7 (see the line index).
        if (c == 2 || c == 19) {
            (c == 2 ? row.boldOn : row.underlineOn) ^= 1;
            i++;
            continue;
        }
        if (c == 27) {
            ControlSequence kind;
            int n = controlSequenceLength(text + i, kind);
            if (n > 0 && kind != ControlSequence::other) {
                if (kind == ControlSequence::colours)
                    applySgr(sgr, text + i + 2, n - 3);
                i += n;
                continue;
            }
        }
        int n = charLength(row, text + i);
        lastStart = i;
        lastCell = row.cellCount;
        int plain = layoutAttribute(shown, row, sgr, mark.normal);
        for (int k = 0; k < n; k++) {
            int a = mark.attributeAt(i + k);
            bool marked = a != mark.normal;
            emitWithAttribute(row, text[i + k], marked ? a : plain, marked);
        }
        i += n;
        lastEnd = i;
    }
}

// Builds the cells of a line that exists into `out`, marked as `mark` says,
// from its bytes before `limit` (the line's end comes first when drawing;
// measuring a match needs no more than its bytes).
void buildLine(FileBuffer& buffer, int64_t line, TextRow& out, const Mark& mark, int64_t limit) {
    const std::string bytes = rowBytes(buffer, line);
    int32_t state = buffer.lineState(line);
    const ViewSettings shown = buffer.inForce();
    int plain = shown.foregndColor;
    bool layout = !buffer.binary && shown.textWithLayout;
    if (layout) {
        out.boldOn = state == stateBold || state == stateBoldUnderline;
        out.underlineOn = state == stateUnderline || state == stateBoldUnderline;
        plain = layoutColour(shown, out);
    }
    out.inComment = state == stateInComment;
    out.inPreprocessor = state == statePreprocessor;

    const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes.c_str());
    if (syntaxActive(buffer.style)) {
        // The syntax colouring cuts the line into tokens.
        colorLine(*buffer.style, bytes.c_str(), state, plain, out.inComment, out.inPreprocessor,
                  [&](long long offset, char byte, int colour) {
                      if (offset >= limit)
                          return 0;
                      emitCell(out, static_cast<unsigned char>(byte), colour,
                               mark.attributeAt(offset));
                      return out.full() ? 0 : 1;
                  });
    } else if (layout) {
        emitWithLayout(shown, out, text, mark, limit);
    } else {
        for (int64_t i = 0; i < limit && text[i] && !out.full(); i++)
            emitCell(out, text[i], plain, mark.attributeAt(i));
    }
    finishRow(out);
}

} // namespace

void drawTextLine(FileBuffer& buffer, int64_t line, int row) {
    if (!buffer.hasLine(line)) {
        clearRow(buffer, row);
        return;
    }
    int binary = buffer.binary;
    const ViewSettings shown = buffer.inForce();
    TextRow out(shown.foregndColor + 16 * shown.backgndColor,
                shown.selectedForegndColor + 16 * shown.selectedBackgndColor, shown.tabWidth,
                !binary && shown.expandTabs, !binary && shown.highBitFilter,
                !binary && buffer.charset == charsetUtf8);
    Mark mark{out.normalAttribute, out.selectedAttribute};
    if (line == buffer.foundLine) {
        mark.wholeLine = buffer.foundLength == -1;
        mark.from = buffer.foundColumn;
        mark.to = buffer.foundColumn + buffer.foundLength;
    }
    unsigned char others[otherMatchReach];
    if (markOtherMatches(buffer, buffer.lineText(line), buffer.lineLength(line), others)) {
        mark.other = others;
        mark.otherAttribute = shown.otherMatchForegndColor + 16 * shown.otherMatchBackgndColor;
    }
    buildLine(buffer, line, out, mark, INT64_MAX);

    int cols = std::min(screenInfo.cols, maxRowCells - buffer.leftColumn);
    if (cols < 1 || buffer.leftColumn < 0) {
        clearRow(buffer, row); // scrolled past anything a line can show
        return;
    }
    int filler = mark.wholeLine ? out.selectedAttribute : out.normalAttribute;
    while (out.cellCount < buffer.leftColumn + cols)
        out.cells[out.cellCount++] = byteCell(' ', filler);
    // A wide character cut by the scroll column or by the right edge shows
    // the half that is left as a blank.
    Cell* first = out.cells + buffer.leftColumn;
    if (first[0].kind == cellWideRight)
        first[0] = byteCell(' ', first[0].attribute);
    if (first[cols - 1].kind == cellWide)
        first[cols - 1] = byteCell(' ', first[cols - 1].attribute);
    videoPutText(1, row, cols, row, first);
}

CellSpan cellSpanOf(FileBuffer& buffer, int64_t line, int64_t from, int64_t length) {
    CellSpan span;
    if (!buffer.hasLine(line) || length <= 0)
        return span;
    int binary = buffer.binary;
    // Only whether a cell is marked counts here: two attributes that differ.
    const ViewSettings shown = buffer.inForce();
    TextRow out(0, 1, shown.tabWidth, !binary && shown.expandTabs, !binary && shown.highBitFilter,
                !binary && buffer.charset == charsetUtf8);
    Mark mark{0, 1};
    mark.from = from;
    mark.to = from + length;
    buildLine(buffer, line, out, mark, mark.to);
    span.start = out.markFrom;
    span.end = out.markTo;
    return span;
}

void drawHexRow(FileBuffer& buffer, int64_t hexRow, int row) {
    if (hexRow < 0 || hexRow >= buffer.hexRowCount()) {
        clearRow(buffer, row);
        return;
    }
    const ViewSettings shown = buffer.inForce();
    int normal = shown.foregndColor + 16 * shown.backgndColor;
    int selected = shown.selectedForegndColor + 16 * shown.selectedBackgndColor;
    videoGotoXY(1, row);
    videoSetColor(shown.foregndColor, shown.backgndColor);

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
    unsigned char others[16];
    bool haveOthers = markOtherMatchesAt(buffer, first, first + 16, others);
    const int other = shown.otherMatchForegndColor + 16 * shown.otherMatchBackgndColor;
    auto attributeOf = [&](int64_t o) {
        return inMark(o) ? selected : haveOthers && others[o - first] ? other : normal;
    };
    for (int i = 0; i < 16; i++) {
        int64_t o = first + i;
        if (i % 4 == 0)
            put(' ', normal);
        if (o < buffer.contentsSize) {
            int a = attributeOf(o);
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
            put(bytes[o], attributeOf(o));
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
    drawPage(buffer, buffer.textTop, buffer.knownLines(), drawTextLine);
}

void drawHexPage(FileBuffer& buffer) {
    drawPage(buffer, buffer.hexTop, buffer.hexRowCount(), drawHexRow);
}

void drawScrollMarks(FileBuffer& buffer) {
    bool hex = buffer.inForce().displayMode == 1;
    int64_t top = hex ? buffer.hexTop : buffer.textTop;
    int64_t count = hex ? buffer.hexRowCount() : buffer.linesThereFrom(top);
    lockScreen();
    videoGotoXY(screenInfo.cols - 9, screenInfo.rows);
    videoSetColor(settings.statusForegndColor, settings.statusBackgndColor);
    videoPrintf("%c%c", top < count - 1 ? 25 : ' ', top > 0 ? 24 : ' ');
    unlockScreen();
}

void redraw(FileBuffer& buffer) {
    if (buffer.inForce().displayMode == 1)
        drawHexPage(buffer);
    else
        drawTextPage(buffer);
    drawScrollMarks(buffer);
}
