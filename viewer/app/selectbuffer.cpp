#include "viewer/app/selectbuffer.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "date.h"
#include "daytime.h"
#include "path.h"
#include "ui/messageline.h"
#include "ui/picklist.h"
#include "ui/quitkeys.h"
#include "ui/screentext.h"
#include "ui/video.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/topline.h"

namespace {

// The longest name shown in a "Select Buffer" line: 50 characters, or 49
// on an 80-column screen, where the pick list shows 79 columns of an entry
// and the date, time and size take 30 of them.
int nameWidth() {
    constexpr int widest = 50;
    return screenInfo.cols > 0 ? std::min(widest, std::max(screenInfo.cols - 31, 10)) : widest;
}

CString shortenedName(const FileInfo& info) {
    const int width = nameWidth();
    if (textColumns(info.fullName) <= width)
        return info.fullName;
    // In columns, and the directory cut between characters.
    int keep = width - (textColumns(info.name) + 4);
    std::string head(static_cast<const char*>(info.dirName));
    head.resize(keep > 0 ? static_cast<size_t>(
                               textBytesWithin(head.c_str(), static_cast<int>(head.size()), keep))
                         : 0);
    return CString(head.c_str()) + "..." + pathSeparator() + info.name;
}

// The position of the pick list's cursor the last time it closed.
int lastChosen = 0;

void setCurrent(BufferList& list, int& currentBuffer, int index) {
    std::lock_guard<BufferList> hold(list);
    currentBuffer = index;
}

} // namespace

CString bufferListEntry(const FileBuffer& buffer) {
    const FileInfo& info = *buffer.info;
    FileStamp stamp = buffer.stamp(); // the clock may be moving it on
    CString date, time, name;
    if (info.piped) {
        date = systemDate().shortCString();
        time = systemTime().shortCString();
        name = info.name;
    } else {
        date = stamp.date.shortCString();
        time = stamp.time.shortCString();
        name = shortenedName(info);
    }
    return sformat("%10s %7s %10lld %s", static_cast<const char*>(date),
                   static_cast<const char*>(time), static_cast<long long>(stamp.size),
                   static_cast<const char*>(name));
}

void chooseBuffer(BufferList& list, int& currentBuffer) {
    int n = list.count();
    if (n <= 1) {
        showError("can't choose, no other files loaded");
        return;
    }
    PickList pickList;
    for (int i = 0; i < n; ++i)
        pickList.append(bufferListEntry(*list.at(i)));
    if (lastChosen >= n)
        lastChosen = 0;
    // The clock redraws the top line of the buffer on screen once its file
    // has changed; while the list covers that buffer there is none on
    // screen, as for the help, so the title stays.
    int shown = currentBuffer;
    setCurrent(list, currentBuffer, -1);
    int chosen = pickList.pick("Select Buffer", lastChosen);
    setCurrent(list, currentBuffer, shown);
    if (chosen == pickQuit) {
        requestQuit(pickList.lastQuitKey);
        return;
    }
    if (chosen >= 0 && chosen < n) {
        switchToBuffer(list, currentBuffer, chosen);
        return;
    }
    if (currentBuffer >= 0 && currentBuffer < n) {
        FileBuffer& current = *list.at(currentBuffer);
        showTopLine(current, 0);
        redraw(current);
    }
}
