/*
 * Runs the viewer's main loop and carries out the commands typed in it. commandLoop passes each
 * key to handleCommandKey, whose cases act on the buffer on screen; a key without a case either
 * asks to quit or goes on to handleViewKey. Commands that alter a setting write it in the place
 * settingToChange picks, the current style or the global settings, and then redraw what depends on
 * it. Most commands need a valid currentBuffer, and changes to the buffer list are made under its
 * lock because the clock thread reads it too.
 */
#include "viewer/app/commandloop.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "console/console.h"
#include "console/keys.h"
#include "filemanager/filemanager.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/repaint.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/external.h"
#include "viewer/app/help.h"
#include "viewer/app/selectbuffer.h"
#include "viewer/app/settings.h"
#include "viewer/app/shutdown.h"
#include "viewer/app/startup.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/style/style.h"
#include "viewer/view/follow.h"
#include "viewer/view/navigation.h"
#include "viewer/view/render.h"
#include "viewer/view/searching.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/topline.h"
#include "viewer/view/viewkeys.h"

namespace {

const char* onOff(int value) {
    return value ? "on" : "off";
}

// Nothing is checked here, so a buffer must be on screen. repaintViewer tests for that first,
// while the key commands rely on it.
FileBuffer& current() {
    return *buffers->at(currentBuffer);
}

// The setting that a key changes: the current buffer's style's when the
// style sets it, else the global one (which Ctrl-S saves).
int32_t& settingToChange(int32_t ViewSettings::*field) {
    // The two arguments select the overload that takes a style, so this is not a call to itself.
    return settingToChange(current().style, field);
}

// The style whose setting a key changed, or null when it was the global one.
const Style* changedStyle(int32_t ViewSettings::*field) {
    const Style* style = current().style;
    return styleSets(style, field) ? style : nullptr;
}

// The next of the 16 text colours, 15 wrapping to 0.
int nextColour(int colour) {
    // A value outside 0 to 15 also restarts at 0, so one key press brings it back into range.
    return (colour < 0 || colour >= 15) ? 0 : colour + 1;
}

void cycleColour(int32_t& colour) {
    colour = nextColour(colour);
}
void cycleColour(int32_t ViewSettings::*field) {
    cycleColour(settingToChange(field));
}

void toggle(int32_t& value) {
    value = value ? 0 : 1;
}

// Shows the buffer at index (0-based) after leaving the current one.
void switchTo(int index) {
    switchToBuffer(*buffers, currentBuffer, index);
}

void jumpToFile(int number) {
    // Keys count files from 1 and the list from 0: key 3 shows index 2, and with only two files
    // loaded it gives the error.
    if (number <= buffers->count())
        switchTo(number - 1);
    else
        showError(sformat("Cannot jump to file %i", number));
}

void nextFile() {
    int n = buffers->count();
    // Behind the last file comes the first again; with a single file the index stays 0.
    switchTo(currentBuffer + 1 >= n ? 0 : currentBuffer + 1);
}

void previousFile() {
    int n = buffers->count();
    switchTo(currentBuffer <= 0 ? n - 1 : currentBuffer - 1);
}

void dropFile() {
    int n = buffers->count();
    if (n >= 2) {
        {
            // The clock thread looks up currentBuffer in the list under this same lock. Removal
            // and index correction must therefore be one step to it, or it could look up an index
            // that no longer exists.
            std::lock_guard<BufferList> hold(*buffers);
            int removed = buffers->remove(&current());
            // Dropping index 2 of three files leaves two, so the index falls to 1. Dropping index
            // 0 or 1 keeps the index, which then names the file that followed.
            if (removed && currentBuffer >= buffers->count())
                --currentBuffer;
        }
        showBuffer(current());
    } else if (fileManagerMode) {
        {
            std::lock_guard<BufferList> hold(*buffers);
            buffers->remove(&current());
            // With -1 set under the lock, the clock's change check finds no buffer and leaves the
            // top line alone.
            currentBuffer = -1;
        }
        redrawIdleLine();
        fileManager->run(*buffers, currentBuffer, 1);
    } else {
        showError("can't delete, no other files loaded");
    }
}

// Tab width one up (step +1) or down (-1); at the limit nothing else happens.
void changeTabWidth(int step) {
    // This is a reference into the style or the global settings, so assigning to it changes the
    // setting itself.
    int32_t& tabWidth = settingToChange(&ViewSettings::tabWidth);
    int width = tabWidth + step;
    if (width > 20 || width < 1) {
        // The limit is stored, not just kept: a setting of 30 becomes 20 whichever way it is
        // stepped.
        tabWidth = width > 20 ? 20 : 1;
        return;
    }
    tabWidth = width;
    redraw(current());
    if (const Style* style = changedStyle(&ViewSettings::tabWidth))
        showMessage(
            sformat("%s tab width set to %i", static_cast<const char*>(style->name), width));
    else
        showMessage(sformat("Tab width set to %i", width));
}

// Toggles a switch of the style or of the settings, redraws and shows
// "<style> <what> on|off" or "<What> on|off".
void toggleSetting(int32_t ViewSettings::*field, const char* styled, const char* plain) {
    int32_t& setting = settingToChange(field);
    int value = setting ? 0 : 1;
    setting = value;
    redraw(current());
    // The two formats take different arguments: styled needs a place for the style's name and one
    // for on or off, plain only the latter. A new caller must pass them in that form.
    if (const Style* style = changedStyle(field))
        showMessage(sformat(styled, static_cast<const char*>(style->name), onOff(value)));
    else
        showMessage(sformat(plain, onOff(value)));
}

void redrawAll() {
    redrawIdleLine();
    showTopLine(current(), 0);
    redraw(current());
}

// Switches the buffer on screen between UTF-8 and code page 437. Word
// break counts columns, so a broken text is broken again.
void switchCharset() {
    FileBuffer& buffer = current();
    buffer.charset = buffer.charset == charsetUtf8 ? charsetCp437 : charsetUtf8;
    if (buffer.contents && buffer.inForce().wordBreak) {
        // The old line count is kept because reanalyseBuffer may change it, and the comparison
        // below decides whether the page position and search mark are reset.
        int64_t before = buffer.lineCount;
        reanalyseBuffer(buffer);
        if (buffer.lineCount != before || buffer.indexing()) {
            // As the word break key does: the old positions name other lines.
            buffer.hexTop = buffer.textTop = 0;
            buffer.leftColumn = 0;
            buffer.foundLine = -1;
            buffer.foundColumn = buffer.foundLength = 0;
        }
        redrawIdleLine();
        showTopLine(buffer, 0);
    }
    redraw(buffer);
    showMessage(buffer.charset == charsetUtf8 ? "Character set UTF-8"
                                              : "Character set code page 437");
}

void showHelp(const CString& path) {
    if (showHelpFile(path))
        redrawAll();
}

// The file on screen is read again when the shell's commands changed it.
void commandShell() {
    if (!runCommandShell())
        return;
    // Either branch has to bring the page back after the shell used the screen; redrawAll serves
    // when the file is unchanged.
    if (current().hasChanged())
        reloadIfChanged(current());
    else
        redrawAll();
}

} // namespace

void saveConfiguration() {
    // A short write (a full disk) is not reported as saved either.
    int error = 0;
    if (saveSettings(configFileName, settings, &error))
        showMessage("Configuration information saved");
    else
        showError(configFileName + ": " + std::strerror(error));
}

namespace {

// The width the word-broken lines on screen were laid out for.
int laidOutWidth = 0;

// Word break fills the screen's width: after the width changed, the lines
// are laid out again, and the page, the bookmarks and the search mark stay
// at the text they were at.
void followScreenWidth(FileBuffer& buffer) {
    int width = screenInfo.cols;
    // A repaint at an unchanged width ends here, which spares the new analysis and leaves all
    // positions untouched.
    if (laidOutWidth == width)
        return;
    laidOutWidth = width;
    if (!buffer.inForce().wordBreak || !buffer.contents || !buffer.lines || buffer.lineCount < 1)
        return;
    // Where each position was, as an offset into the contents (-1: unset).
    auto offsetOf = [&](int64_t line) {
        return buffer.hasLine(line) ? buffer.lineStart(line) : -1;
    };
    const int64_t top = offsetOf(buffer.textTop);
    int64_t marks[10];
    for (int b = 0; b < 10; ++b)
        marks[b] = offsetOf(buffer.bookmarks[b].line);
    analyseBuffer(buffer);
    if (!buffer.lines || buffer.lineCount < 1)
        return;
    if (top >= 0)
        buffer.textTop = buffer.lineAt(top);
    // Bookmarks that had no valid line were noted as -1 and are left as they are.
    for (int b = 0; b < 10; ++b)
        if (marks[b] >= 0)
            buffer.bookmarks[b].line = buffer.lineAt(marks[b]);
    // The search mark carries its own offset, so nothing had to be noted beforehand. Its column is
    // counted from the new line's start: offset 130 in a line starting at 80 gives column 50.
    if (buffer.foundLine >= 0 && buffer.foundOffset >= 0) {
        buffer.foundLine = buffer.lineAt(buffer.foundOffset);
        buffer.foundColumn = buffer.foundOffset - buffer.lineStart(buffer.foundLine);
    }
}

} // namespace

void repaintViewer() {
    if (!buffers || currentBuffer < 0 || currentBuffer >= buffers->count()) {
        // Setting the colour and clearing belong under one lock, or the clock could change the
        // attribute between them.
        lockScreen();
        videoSetColor(settings.view.foregndColor, settings.view.backgndColor);
        conClearScreen();
        unlockScreen();
        redrawMessageLine();
        return;
    }
    // This comes before any drawing, since it may lay out the lines anew and move the top line.
    followScreenWidth(current());
    redrawMessageLine();
    showTopLine(current(), 0);
    redraw(current());
}

void handleCommandKey(int key) {
    switch (key) {
    case keys::Resize:
        repaintScreen();
        break;
    case keys::Tab:
        changeTabWidth(+1);
        break;
    case keys::ShiftTab:
        changeTabWidth(-1);
        break;
    case keys::ctrl('T'):
        toggleSetting(&ViewSettings::expandTabs, "%s tab expansion %s", "Tab expansion %s");
        break;
    case 'L':
    case 'l':
        toggleSetting(&ViewSettings::textWithLayout, "%s text with layout %s",
                      "Text with layout %s");
        break;
    case '.':
        toggleSetting(&ViewSettings::highBitFilter, "%s highbit filter %s", "Highbit filter %s");
        break;
    case 'U':
    case 'u':
        switchCharset();
        break;
    case 'R':
    case 'r':
        toggle(settings.regexpSearch);
        // The mark on screen was found under the other kind of search, so it is dropped along with
        // the switch.
        clearFound(current());
        showMessage(sformat("Regular expression searches %s", onOff(settings.regexpSearch)));
        break;
    case 'C':
    case 'c':
        clearFound(current());
        break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        jumpToFile(key - '0');
        break;
    case keys::AltN:
    case keys::CtrlPgDn:
        nextFile();
        break;
    case keys::AltP:
    case keys::CtrlPgUp:
        previousFile();
        break;
    case '-':
    case 31:
        dropFile();
        break;
    case 'B':
    case 'b':
        chooseBuffer(*buffers, currentBuffer);
        break;
    case keys::Esc:
        // In file manager mode Esc leads back to the file manager instead of out of the program.
        if (fileManagerMode)
            fileManager->run(*buffers, currentBuffer, 1);
        else
            requestQuit(key);
        break;
    case keys::F1:
        showHelp(manualFileName);
        break;
    case '?':
        showHelp(helpFileName);
        break;
    case keys::F2:
        cycleColour(&ViewSettings::foregndColor);
        redraw(current());
        break;
    case keys::ext(0x55): // Shift-F2
        cycleColour(&ViewSettings::backgndColor);
        redraw(current());
        break;
    case keys::F3:
        cycleColour(&ViewSettings::selectedForegndColor);
        redraw(current());
        break;
    case keys::ext(0x56): // Shift-F3
        cycleColour(&ViewSettings::selectedBackgndColor);
        redraw(current());
        break;
    case keys::F4:
        // Status colours are global and no style can override them, so the field is passed
        // directly. The message line and the top line are redrawn, not the page.
        cycleColour(settings.statusForegndColor);
        redrawIdleLine();
        showTopLine(current(), 0);
        break;
    case keys::ext(0x57): // Shift-F4
        cycleColour(settings.statusBackgndColor);
        redrawIdleLine();
        showTopLine(current(), 0);
        break;
    case keys::F5:
        cycleColour(&ViewSettings::boldColor);
        redrawIdleLine();
        redraw(current());
        break;
    case keys::F6:
        cycleColour(&ViewSettings::underlineColor);
        redrawIdleLine();
        redraw(current());
        break;
    case keys::F7:
        cycleColour(&ViewSettings::boldUnderlineColor);
        redrawIdleLine();
        redraw(current());
        break;
    case 'O':
    case 'o':
        // Like the other switches kept in settings, this lasts beyond the run only if Ctrl-S saves
        // it.
        toggle(settings.sound);
        showMessage(sformat("Sound is %s", onOff(settings.sound)));
        break;
    case 'K':
    case 'k':
        toggle(settings.keepFilesLoaded);
        showMessage(sformat("Keep files loaded is %s", onOff(settings.keepFilesLoaded)));
        break;
    case keys::ctrl('S'):
        saveConfiguration();
        break;
    case '+':
    case keys::AltV:
        // The file manager is made on first use and then kept for later calls.
        if (!fileManager)
            fileManager = new FileManager();
        fileManager->run(*buffers, currentBuffer, 0);
        break;
    case keys::AltO:
        commandShell();
        break;
    case keys::ShiftF1:
        if (showBook())
            redrawAll();
        break;
    default:
        // Quit keys are tested only after every case above, so a key with its own case, such as
        // Esc, never gets here.
        if (isQuitKey(key, QuitScope::view))
            requestQuit(key);
        else
            handleViewKey(current(), key);
        break;
    }
}

void commandLoop() {
    // Recording the starting width lets the first repaint see no change; from the initial 0 it
    // would lay out a word-broken text again for nothing.
    laidOutWidth = screenInfo.cols;
    // The request is looked at between keys, so a command finishes before terminate runs.
    while (!quitRequested())
        handleCommandKey(waitForKey());
    terminate(quitKey());
}
