#include "ui/messageline.h"

#include "console/console.h"
#include "console/keys.h"
#include "options.h"
#include "path.h"
#include "ui/repaint.h"
#include "ui/screenlock.h"
#include "ui/screentext.h"
#include "ui/uicolours.h"
#include "ui/video.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

std::atomic<int> messageCountdown{0};
std::atomic<bool> clearMessageLine{false};

namespace {
constexpr int messageWidth = 70;
const char* const programNotice = "text-mode file viewer and browser";

// What the message line shows, so that a resize can draw it again. Changed
// and read under the screen lock (the clock draws the banner).
enum class LineKind { banner, message, hotKeys, error };
LineKind shownKind = LineKind::banner;
std::string shownText;
// The column behind the last text written past column 70 (a long message
// on a wide screen), 0 when none: the next text blanks what it leaves of it.
int overflowEnd = 0;
std::deque<std::string> queuedErrors;

void setMessageColors() {
    setUiColour(uiColours.status);
}
void setHotKeyColors() {
    setUiColour(uiColours.hotKey);
}

int paddedWidth() {
    return std::min(messageWidth, messageSpan());
}

// Blanks what a longer text before left behind column `end` (exclusive), in
// the colours the row has where no message writes; remembers how far this
// text went.
void clearOverflow(int end) {
    if (overflowEnd > end && end <= screenInfo.cols) {
        videoSetColor(7, 0);
        videoGotoXY(end, screenInfo.rows);
        int stop = std::min(overflowEnd, messageSpan() + 1);
        if (stop > end)
            videoPrintf("%*s", stop - end, "");
    }
    overflowEnd = end > paddedWidth() + 1 ? end : 0;
}

void remember(LineKind kind, const char* text) {
    shownKind = kind;
    shownText = text;
}

void writeMessage(const char* text) {
    CString fitted = fitMessage(text, messageSpan());
    setMessageColors();
    videoGotoXY(1, screenInfo.rows);
    int written = videoWriteText(fitted, paddedWidth());
    clearOverflow(written + 1);
}

void writeHotKeyLine(const char* text) {
    // The marks do not count: the text is cut as it shows.
    std::string visible;
    for (const char* p = text; *p; p++)
        if (!(*p == '~' && p[1]))
            visible += *p;
    std::string cut;
    if (textColumns(visible.c_str()) > messageSpan()) {
        // Cut as a message is; the marks are then dropped.
        cut = static_cast<const char*>(fitMessage(visible.c_str(), messageSpan()));
        text = cut.c_str();
    }
    setMessageColors();
    videoGotoXY(1, screenInfo.rows);
    // A "~" marks the character behind it, however many bytes that takes.
    int column = 1;
    int length = static_cast<int>(std::strlen(text));
    for (int at = 0; at < length;) {
        bool hotKey = cut.empty() && text[at] == '~' && at + 1 < length;
        if (hotKey) {
            at++;
            setHotKeyColors();
        }
        TextPiece piece = textPieceAt(text, length, at);
        std::string one(text + at, static_cast<size_t>(piece.bytes));
        column += videoWriteText(one.c_str());
        if (hotKey)
            setMessageColors();
        at += piece.bytes;
    }
    int padTo = std::min(messageWidth, paddedWidth() + 1);
    if (column < padTo)
        videoPrintf("%*s", padTo - column, "");
    clearOverflow(std::max(column, padTo));
}

void writeError(const char* text) {
    setUiColour(uiColours.status, 1);
    videoGotoXY(1, screenInfo.rows);
    videoPrintf("%*s", paddedWidth(), "");
    CString fitted = fitMessage(text, std::max(1, messageSpan() - 6));
    videoGotoXY(1, screenInfo.rows);
    int written = videoWriteText(CString("** ") + fitted + " **");
    clearOverflow(std::max(paddedWidth(), written) + 1);
}

void writeBanner() {
    setMessageColors();
    videoGotoXY(1, screenInfo.rows);
    if (clearMessageLine.exchange(false))
        videoClearEol();
    writeMessage(bannerText());
}

} // namespace

int getKey() {
    lockScreen();
    conFlush(); // also when the caller's own drawing did not end in an unlock
    unlockScreen();
    // Wait outside the lock so that the clock keeps drawing meanwhile.
    while (!conWaitKey(-1)) {
        if (!conIsTerminal())
            return keys::Esc;
    }
    lockScreen();
    int key = conReadKey();
    if (key == keys::Resize) {
        // Under the lock: the clock draws at the bottom row of this size.
        VideoInfo now;
        videoGetInfo(now);
        screenInfo.rows = now.rows;
        screenInfo.cols = now.cols;
    }
    unlockScreen();
    return key == 0 ? keys::Esc : key;
}

int getAnswerKey() {
    int key = getKey();
    while (key == keys::Resize) {
        repaintScreen();
        key = getKey();
    }
    return key;
}

int messageSpan() {
    return std::max(1, screenInfo.cols - 10);
}

CString fitMessage(const char* text, int width) {
    std::string all = text ? text : "";
    if (width < 1)
        return CString();
    int columns = textColumns(all.c_str());
    if (columns <= width)
        return CString(all.c_str());
    int excess = columns - width;
    const std::string separator = pathSeparator();
    // The longest word that holds a separator is taken for the path.
    size_t best = std::string::npos, bestLength = 0;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find(' ', start);
        if (end == std::string::npos)
            end = all.size();
        std::string word = all.substr(start, end - start);
        if (word.find(separator) != std::string::npos && word.size() > bestLength) {
            best = start;
            bestLength = word.size();
        }
        start = end + 1;
    }
    if (best != std::string::npos) {
        std::string path = all.substr(best, bestLength);
        // A trailing ':' (as in "name: reason") stays with the path's end.
        size_t last = path.rfind(separator, path.size() - 1 - (path.back() == ':'));
        std::string tail = last == std::string::npos ? path : path.substr(last + separator.size());
        std::string gap = "..." + separator;
        int keep = textColumns(path.c_str()) - excess - textColumns(gap.c_str()) -
                   textColumns(tail.c_str());
        if (keep >= 1) {
            int bytes = textBytesWithin(path.c_str(), static_cast<int>(path.size()), keep);
            std::string shortened = path.substr(0, static_cast<size_t>(bytes)) + gap + tail;
            all = all.substr(0, best) + shortened + all.substr(best + bestLength);
            return CString(all.c_str());
        }
    }
    all.resize(
        static_cast<size_t>(textBytesWithin(all.c_str(), static_cast<int>(all.size()), width - 1)));
    all += '\x10';
    return CString(all.c_str());
}

void showMessage(const char* text) {
    lockScreen();
    messageCountdown = messageHoldTicks;
    remember(LineKind::message, text);
    writeMessage(text);
    unlockScreen();
}

void showHotKeyLine(const char* text) {
    lockScreen();
    messageCountdown = messageHoldTicks;
    remember(LineKind::hotKeys, text);
    writeHotKeyLine(text);
    unlockScreen();
}

void showError(const char* text) {
    lockScreen();
    messageCountdown = messageHoldTicks;
    remember(LineKind::error, text);
    writeError(text);
    if (*uiColours.sound)
        conBeep();
    unlockScreen();
}

CString bannerText() {
    // Formed once: getRCSVersion answers in a static buffer, and the clock
    // thread draws the banner too.
    static const CString banner = sformat("Vistrel/2%s for %s, v%s, %s", "", "Linux",
                                          getRCSVersion("$Revision: 2.11 $"), programNotice);
    return banner;
}

void showIdleLine() {
    remember(LineKind::banner, "");
    writeBanner();
}

void redrawIdleLine() {
    lockScreen();
    showIdleLine();
    unlockScreen();
}

void redrawMessageLine() {
    lockScreen();
    // The old bottom row may lie anywhere now, and a row of the page may be
    // the bottom row: nothing of it carries over into the columns that the
    // message, the scroll marks and the clock leave free.
    videoSetColor(7, 0);
    videoGotoXY(1, screenInfo.rows);
    videoClearEol();
    overflowEnd = 0;
    switch (shownKind) {
    case LineKind::banner:
        writeBanner();
        break;
    case LineKind::message:
        writeMessage(shownText.c_str());
        break;
    case LineKind::hotKeys:
        writeHotKeyLine(shownText.c_str());
        break;
    case LineKind::error:
        writeError(shownText.c_str());
        break;
    }
    unlockScreen();
}

void queueError(const char* text) {
    lockScreen();
    queuedErrors.push_back(text ? text : "");
    unlockScreen();
}

void messageTick() {
    lockScreen();
    if (messageCountdown > 0 && --messageCountdown == 0) {
        if (!queuedErrors.empty()) {
            std::string next = queuedErrors.front();
            queuedErrors.pop_front();
            showError(next.c_str());
        } else {
            messageCountdown = messageHoldTicks;
            showIdleLine();
        }
    }
    unlockScreen();
}

int askHotKey(const char* question) {
    showHotKeyLine(question);
    messageCountdown = 0;
    int key = getAnswerKey();
    redrawIdleLine();
    messageCountdown = messageHoldTicks;
    return key;
}

bool escapeTyped() {
    if (!conWaitKey(0))
        return false;
    lockScreen();
    int key = conReadKey();
    bool esc = key == keys::Esc;
    if (!esc)
        conUnreadKey(key);
    unlockScreen();
    return esc;
}
