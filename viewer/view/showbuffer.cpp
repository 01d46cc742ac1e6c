#include "viewer/view/showbuffer.h"

#include <mutex>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/clock.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/buffersink.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/render.h"
#include "viewer/view/topline.h"

namespace {

class ViewerSink : public BufferSink {
public:
    void progress(const CString& text) override {
        showMessage(text);
        // Held: the clock must not replace it with the banner while the
        // work goes on.
        messageCountdown = 0;
    }
    void error(const CString& text) override {
        giveKeysBack();
        showError(text);
    }
    void described(FileBuffer& buffer) override {
        giveKeysBack();
        // The top line and the bottom row reach the terminal in one update.
        lockScreen();
        showTopLine(buffer, 0);
        redrawIdleLine();
        unlockScreen();
    }
    void indexed() override {
        giveKeysBack();
        redrawIdleLine();
        messageCountdown = messageHoldTicks;
    }
    void filterStarting() override { suspendClock(); }
    void filterStarted() override { resumeClock(); }
    // A key that quits (q and Esc among them) ends the reading and then
    // does what it always does; other keys typed meanwhile wait their turn.
    bool stopReading() override {
        bool stop = false;
        lockScreen();
        while (!stop && conWaitKey(0)) {
            const int key = conReadKey();
            held.push_back(key);
            stop = key == 'q' || key == keys::Esc || isQuitKey(key, QuitScope::view);
        }
        unlockScreen();
        return stop;
    }
    void filterEnded() override {
        lockScreen();
        conSetCursorShape(0); // the filter may have shown the cursor
        conRepaint();         // and written its complaints over the screen
        unlockScreen();
        clearMessageLine = true;
    }

private:
    // The keys stopReading took, put back in front of those still to come.
    void giveKeysBack() {
        if (held.empty())
            return;
        lockScreen();
        for (auto k = held.rbegin(); k != held.rend(); ++k)
            conUnreadKey(*k);
        unlockScreen();
        held.clear();
    }
    std::vector<int> held;
};

ViewerSink sink;

} // namespace

BufferSink& viewerSink() {
    return sink;
}

void loadBuffer(FileBuffer& buffer) {
    buffer.load(sink, screenInfo.cols);
}

void analyseBuffer(FileBuffer& buffer) {
    buffer.analyse(sink, screenInfo.cols);
}

void reanalyseBuffer(FileBuffer& buffer) {
    buffer.reanalyse(sink, screenInfo.cols);
}

void showBuffer(FileBuffer& buffer) {
    loadBuffer(buffer);
    // The top line and the page reach the terminal in one update.
    lockScreen();
    showTopLine(buffer, 0);
    redraw(buffer);
    unlockScreen();
}

void switchToBuffer(BufferList& list, int& current, int index) {
    if (FileBuffer* left = current >= 0 ? list.at(current) : nullptr)
        left->unload(!settings.keepFilesLoaded);
    {
        std::lock_guard<BufferList> hold(list);
        current = index;
    }
    showBuffer(*list.at(index));
}
