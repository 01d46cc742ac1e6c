#include "viewer/view/showbuffer.h"

#include <mutex>

#include "console/console.h"
#include "ui/messageline.h"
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
    void error(const CString& text) override { showError(text); }
    void described(FileBuffer& buffer) override {
        showTopLine(buffer, 0);
        redrawIdleLine();
    }
    void indexed() override {
        redrawIdleLine();
        messageCountdown = messageHoldTicks;
    }
    void filterStarting() override { suspendClock(); }
    void filterStarted() override { resumeClock(); }
    void filterEnded() override {
        lockScreen();
        conSetCursorShape(0); // the filter may have shown the cursor
        conRepaint();         // and written its complaints over the screen
        unlockScreen();
        clearMessageLine = true;
    }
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

void showBuffer(FileBuffer& buffer) {
    loadBuffer(buffer);
    showTopLine(buffer, 0);
    redraw(buffer);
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
