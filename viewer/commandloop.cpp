/*
 * Reads keys one at a time and turns each into a command on the current buffer, its style or the
 * global settings, passing keys it has no command for to the view. A command that changes a
 * display option writes to the buffer's style if it has one and to settings otherwise, then
 * redraws. Commands that change the current file move currentBuffer under the screen lock, then
 * load, show and redraw the new buffer. Quit keys only set a flag: the loop ends after that key
 * and hands it to terminate.
 */
#include "commandloop.h"

#include <cstdio>

#include "bufferlist.h"
#include "entry.h"
#include "filebuffer.h"
#include "globals.h"
#include "help.h"
#include "keys.h"
#include "misc.h"
#include "render.h"
#include "style.h"
#include "terminate.h"
#include "topline.h"
#include "viewkeys.h"

namespace {

const char* onOff(int value) { return value ? "on" : "off"; }

// Looked up anew at each call, so a reference taken before currentBuffer or the list changes must
// not be used for the new buffer.
FileBuffer& current() { return *buffers->at(currentBuffer); }

// Null when the buffer has no style; callers then fall back to settings.
Style* currentStyleOf() { return current().style; }

// The next of the 16 text colours, 15 wrapping to 0.
template <class T> void cycleColour(T& colour) {
    // A value outside 0 to 15 also starts again at 0: 14 gives 15, while 15, 20 and -1 give 0.
    colour = (colour < 0 || colour >= 15) ? 0 : colour + 1;
}

// Any nonzero value counts as on, so the result is always 0 or 1.
template <class T> void toggle(T& value) { value = value ? 0 : 1; }

// Shows the buffer at index (0-based) after leaving the current one.
void switchTo(int index) {
    // Must come before the index moves, since current() still means the buffer being left. With
    // keepFilesLoaded set the argument is 0 and unload does nothing; piped input is kept either
    // way.
    current().unload(!settings.keepFilesLoaded);
    lockScreen();
    currentBuffer = index;
    unlockScreen();
    FileBuffer& next = current();
    // Returns early if the contents were kept and the file is unchanged on disk; otherwise it
    // reads and indexes again. It takes the screen lock itself after a filter has run, so it is
    // called outside the lock here.
    next.load();
    showTopLine(next, 0);
    redraw(next);
}

void jumpToFile(int number) {
    if (number <= buffers->count())
        switchTo(number - 1);
    else
        showError(sformat("Cannot jump to file %i", number));
}

void nextFile() {
    int n = buffers->count();
    // With three files, index 2 goes on to 0. A single file switches to itself.
    switchTo(currentBuffer + 1 >= n ? 0 : currentBuffer + 1);
}

void previousFile() {
    int n = buffers->count();
    switchTo(currentBuffer <= 0 ? n - 1 : currentBuffer - 1);
}

void dropFile() {
    int n = buffers->count();
    if (n >= 2) {
        lockScreen();
        // When the last of three buffers goes, index 2 is no longer below the count of 2 and steps
        // back to 1. For any other buffer the index stays and now names the one that followed.
        int removed = buffers->remove(&current());
        if (removed && currentBuffer >= buffers->count())
            --currentBuffer;
        unlockScreen();
        FileBuffer& next = current();
        next.load();
        showTopLine(next, 0);
        redraw(next);
    } else if (fileManagerMode) {
        // Reached only with the file manager, which this build does not have
        // (fileManagerMode stays 0).
    } else {
        showError("can't delete, no other files loaded");
    }
}

// Tab width one up (step +1) or down (-1); at the limit nothing happens.
void changeTabWidth(int step) {
    Style* style = currentStyleOf();
    int width = style ? style->tabWidth : settings.tabWidth;
    width += step;
    // The limits are 1 and 20. At 20, a step up gives 21, which is stored as 20 again, and the
    // return skips the redraw and the message.
    if (width > 20 || width < 1) {
        width = width > 20 ? 20 : 1;
        (style ? style->tabWidth : settings.tabWidth) = width;
        return;
    }
    (style ? style->tabWidth : settings.tabWidth) = width;
    redraw(current());
    if (style)
        showMessage(sformat("%s tab width set to %i", static_cast<const char*>(style->name), width));
    else
        showMessage(sformat("Tab width set to %i", width));
}

// Toggles a switch of the style or of the settings, redraws and shows
// "<style> <what> on|off" or "<What> on|off".
template <class S, class G>
void toggleSetting(S Style::*styleField, G& global, const char* styled, const char* plain) {
    // Only one of the two switches changes: a buffer with a style leaves the global one alone. The
    // styled format needs two %s, for the name and then on or off; the plain one needs just the
    // second.
    Style* style = currentStyleOf();
    int value;
    if (style) {
        toggle(style->*styleField);
        value = style->*styleField;
    } else {
        toggle(global);
        value = global;
    }
    redraw(current());
    if (style)
        showMessage(sformat(styled, static_cast<const char*>(style->name), onOff(value)));
    else
        showMessage(sformat(plain, onOff(value)));
}

// Does not redraw; each caller does so, as some must refresh the idle line too.
template <class S, class G> void cycleStyleColour(S Style::*styleField, G& global) {
    Style* style = currentStyleOf();
    if (style)
        cycleColour(style->*styleField);
    else
        cycleColour(global);
}

// Also used when the regular expression mode is toggled, so that a mark found in the other mode
// does not stay on screen.
void clearSearchMark(FileBuffer& buffer) {
    buffer.foundLine = -1;
    buffer.foundColumn = 0;
    buffer.foundLength = 0;
    redraw(buffer);
}

void showHelp(const CString& path) {
    // The screen is drawn again only if showHelpFile reports success.
    if (showHelpFile(path)) {
        redrawIdleLine();
        showTopLine(current(), 0);
        redraw(current());
    }
}

} // namespace

void saveConfiguration() {
    FILE* file = std::fopen(configFileName, "wb");
    if (file == nullptr)
        return;
    // The file is a plain memory image of settings, so its format is the layout of that struct:
    // reordering or resizing a field changes what a saved file means.
    size_t written = std::fwrite(&settings, 1, sizeof settings, file);
    // Closing flushes what fwrite left in the buffer, so its result counts as much as the byte
    // count. It runs after a short write too, which releases the file.
    int closed = std::fclose(file);
    // A full disk shows as a short write or a failed close: saying "saved"
    // then would be wrong.
    if (written == sizeof settings && closed == 0)
        showMessage("Configuration information saved");
}

void handleCommandKey(int key) {
    switch (key) {
    case keys::Tab:
        changeTabWidth(+1);
        break;
    case keys::ShiftTab:
        changeTabWidth(-1);
        break;
    case keys::ctrl('T'):
        toggleSetting(&Style::expandTabs, settings.expandTabs, "%s tab expansion %s",
                      "Tab expansion %s");
        break;
    case 'L':
    case 'l':
        toggleSetting(&Style::textWithLayout, settings.textWithLayout, "%s text with layout %s",
                      "Text with layout %s");
        break;
    case '.':
        toggleSetting(&Style::highBitFilter, settings.highBitFilter, "%s highbit filter %s",
                      "Highbit filter %s");
        break;
    case 'R':
    case 'r':
        toggle(settings.regexpSearch);
        clearSearchMark(current());
        showMessage(sformat("Regular expression searches %s", onOff(settings.regexpSearch)));
        break;
    case 'C':
    case 'c':
        clearSearchMark(current());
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
        // Key '3' gives 3, which is index 2. Files after the ninth are reached by stepping or
        // through the buffer list.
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
        // In fileManagerMode Esc returns to the file manager, which this
        // build does not have (fileManagerMode stays 0).
        quit = 1;
        break;
    case keys::F1:
        showHelp(manualFileName);
        break;
    case '?':
        showHelp(helpFileName);
        break;
    case keys::F2:
        cycleStyleColour(&Style::foregndColor, settings.foregndColor);
        redraw(current());
        break;
    case keys::ext(0x55): // Shift-F2
        cycleStyleColour(&Style::backgndColor, settings.backgndColor);
        redraw(current());
        break;
    case keys::F3:
        cycleStyleColour(&Style::selectedForegndColor, settings.selectedForegndColor);
        redraw(current());
        break;
    case keys::ext(0x56): // Shift-F3
        cycleStyleColour(&Style::selectedBackgndColor, settings.selectedBackgndColor);
        redraw(current());
        break;
    case keys::F4:
        // Status colours are taken from settings even when the buffer has a style, and the text
        // itself needs no redraw.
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
        cycleStyleColour(&Style::boldColor, settings.boldColor);
        redrawIdleLine();
        redraw(current());
        break;
    case keys::F6:
        cycleStyleColour(&Style::underlineColor, settings.underlineColor);
        redrawIdleLine();
        redraw(current());
        break;
    case keys::F7:
        cycleStyleColour(&Style::boldUnderlineColor, settings.boldUnderlineColor);
        redrawIdleLine();
        redraw(current());
        break;
    case 'O':
    case 'o':
        toggle(settings.sound);
        showMessage(sformat("Sound is %s", onOff(settings.sound)));
        break;
    case 'K':
    case 'k':
        // Takes effect at the next change of file, when switchTo passes the opposite value to
        // unload.
        toggle(settings.keepFilesLoaded);
        showMessage(sformat("Keep files loaded is %s", onOff(settings.keepFilesLoaded)));
        break;
    case keys::ctrl('S'):
        saveConfiguration();
        break;
    case keys::ctrl('X'):
    case keys::AltA:
    case 'Q':
    case 'q':
    case 'X':
    case 'x':
    case keys::AltQ:
    case keys::AltX:
        quit = 1;
        break;
    default:
        // Not yet wired: "+" and Alt-V (file manager), Alt-O (command shell)
        // and Shift-F1 (the manual page); they reach the view like any
        // other key.
        handleViewKey(current(), key);
        break;
    }
}

void commandLoop() {
    while (!quit) {
        // Stored before the key is handled, so that terminate gets the key that ended the loop.
        lastKey = getKey();
        handleCommandKey(lastKey);
    }
    terminate(lastKey);
}
