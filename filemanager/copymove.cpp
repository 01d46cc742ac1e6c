/*
 * Runs the platform's copy and move calls with a progress object on the stack, whose callback
 * turns byte counts into a percentage on the message line. Its destructor gives the line back, so
 * its lifetime decides when other messages may appear. A failed copy is reported here, a failed
 * move by the caller.
 */
#include "filemanager/copymove.h"

#include <chrono>

#include "filemanager/filelist.h"
#include "platform/fileops.h"
#include "ui/messageline.h"

namespace {

// Shows how far a copy has come once it has taken longer than a moment,
// and gives the message line back at the end.
class CopyProgress {
public:
    FileProgress callback() {
        // The lambda holds `this`, so the object must outlive the file call.
        return [this](std::uint64_t done, std::uint64_t total) { update(done, total); };
    }
    ~CopyProgress() {
        if (shown) {
            redrawIdleLine();
            messageCountdown = messageHoldTicks;
        }
    }

private:
    void update(std::uint64_t done, std::uint64_t total) {
        auto now = std::chrono::steady_clock::now();
        // Silent for the first 500 ms, then at most one message per 200 ms.
        if (now - start < std::chrono::milliseconds(500) ||
            (shown && now - last < std::chrono::milliseconds(200)))
            return;
        last = now;
        shown = true;
        // A zero total shows 0%; 50 of 200 bytes gives 25.
        int percent = total ? static_cast<int>(done * 100 / total) : 0;
        showMessage(sformat("Copying... %d%%", percent > 100 ? 100 : percent));
        messageCountdown = 0;
    }

    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last;
    bool shown = false;
};

} // namespace

int copyFile(const CString& source, const CString& target) {
    int error;
    {
        // The inner block ends the progress display before showError, or restoring the idle line
        // would overwrite the reason.
        CopyProgress progress;
        error = fileCopy(systemName(source).c_str(), systemName(target).c_str(), CopyMode::replace,
                         progress.callback());
    }
    if (error) {
        showError(fileErrorText(error).c_str());
        return 0;
    }
    return 1;
}

int moveFile(const CString& source, const CString& target, int& error) {
    CopyProgress progress;
    error = fileMove(systemName(source).c_str(), systemName(target).c_str(), progress.callback());
    return error == 0 ? 1 : 0;
}
