#include "viewer/app/help.h"

#include <mutex>

#include "console/keys.h"
#include "dir.h"
#include "path.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/repaint.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/topline.h"
#include "viewer/view/viewkeys.h"

namespace {

// The help buffer while it is on screen.
FileBuffer* shownHelp = nullptr;

void repaintHelp() {
    redrawMessageLine();
    showTopLine(*shownHelp, 0);
    redraw(*shownHelp);
}

} // namespace

int showHelpFile(const CString& path) {
    CString directory, name;
    if (!splitPath(path, directory, name))
        return 1;
    Directory listing(directory);
    listing.fill(name);
    if (listing.size() != 1) {
        showError(sformat("help file %s not found", static_cast<const char*>(path)));
        return 0;
    }
    const Dirent& entry = listing[0];
    FileBuffer help(new FileInfo(entry.dirName(), entry.name(), entry.fullName(), entry.size(),
                                 entry.time(), entry.date(), 0));
    // The help files are ready to show: a style that would send them through
    // an external filter (".man" is also the extension of manual page
    // sources) must not reformat them, not even when the filter key is
    // pressed in the help. They are shown without a style.
    help.info->piped = 0;
    help.style = nullptr;

    ViewSettings& view = settings.view;
    int savedLayout = view.textWithLayout;
    int savedExpandTabs = view.expandTabs;
    int savedDisplayMode = view.displayMode;
    view.textWithLayout = 1;
    view.expandTabs = 0;
    view.displayMode = 0;

    // The clock redraws the top line of the current buffer when its file
    // changes on disk; while the help covers that buffer, the redraw would
    // put the file's top line over the help's. With no current buffer the
    // clock only checks again once the help is left, and then marks it.
    int viewedBuffer = currentBuffer;
    if (buffers) {
        std::lock_guard<BufferList> hold(*buffers);
        currentBuffer = -1;
    }

    shownHelp = &help;
    ScreenPainter viewerPainter = bindScreenPainter(repaintHelp);
    showBuffer(help);
    // A quit key typed into a prompt of the help ends the program: leave the
    // help first, so the command loop can shut down.
    for (int key = getKey(); key != keys::Esc && !quitRequested(); key = getKey()) {
        if (key == keys::Resize) {
            repaintScreen();
            continue;
        }
        handleViewKey(help, key);
        if (quitRequested())
            break;
    }

    bindScreenPainter(viewerPainter);
    shownHelp = nullptr;
    view.textWithLayout = savedLayout;
    view.expandTabs = savedExpandTabs;
    view.displayMode = savedDisplayMode;
    if (buffers) {
        std::lock_guard<BufferList> hold(*buffers);
        currentBuffer = viewedBuffer;
    }
    return 1;
}
