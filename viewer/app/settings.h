// The viewer's program-wide settings.
//
// `settings` is the one record of global settings: colours, tab handling,
// layout, filters, search mode and a few switches. It starts with the
// built-in defaults below (before main runs), is read over from the
// configuration file at start-up, changed by keys and options while the
// program runs and written back whole on request. A file's syntax style may
// override the settings of `settings.view`; whatever its style does not set
// follows the global value, which also serves files without a style, the
// top line, the message line and the file manager.
//
// The record is a file format: 26 signed 32-bit integers, stored
// little-endian in the order of fieldRules (settings.cpp), 104 bytes, no
// header. Reading and writing go through loadSettings/saveSettings, which
// encode each field explicitly and never depend on the layout of the
// structs, the host's byte order or padding.
//
// Threads: the main thread changes the record; the clock thread only reads
// colours and the sound switch (a torn read costs one wrongly coloured draw).
#pragma once

#include <bit>
#include <cstdint>

#include "cstring.h"

// The settings that a style can override: how the text of a file is shown.
// Each is a 32-bit integer, and -1 (notSet) is never a valid value, so that a
// style can hold "not set" in the same record (see Style::view). Adding a
// setting is adding a field here; a style file keyword for it is one row of
// the style parser's table, and a key to change it one case of the command
// loop. What reads it asks for the setting in force (settingsInForce in
// viewer/style/style.h), never the global record or the style alone.
struct ViewSettings {
    int32_t foregndColor = 7;         // text
    int32_t backgndColor = 0;         //
    int32_t selectedForegndColor = 0; // the search mark
    int32_t selectedBackgndColor = 7; //
    int32_t boldColor = 15;           //
    int32_t underlineColor = 3;       //
    int32_t boldUnderlineColor = 10;  //
    int32_t expandTabs = 1;           // tabs shown as blanks up to the next stop
    int32_t highBitFilter = 0;        // bit 7 of shown characters is cleared
    int32_t textWithLayout = 1;       // bold and underline markup is interpreted
    int32_t tabWidth = 8;             // tab stop distance, 1 to 20
    int32_t topLineFormat = 0;        // top-line layout 0, 1 or 2
    // Not in the configuration file, so never saved; 0 at start.
    int32_t displayMode = 0; // 0 text, 1 hexadecimal
    int32_t wordBreak = 0;   // 1: lines are broken at blanks to fit the screen
    // The other matches of the last search on the page: black on brown,
    // which reads on dark and light text colours alike. Not in the
    // configuration file; a style may set them.
    int32_t otherMatchForegndColor = 0;
    int32_t otherMatchBackgndColor = 6;
};

// The value of a field that a style does not set.
inline constexpr int32_t notSet = -1;

// `base` with every field that `over` sets (is not notSet) taken from `over`.
constexpr ViewSettings overlay(const ViewSettings& base, const ViewSettings& over) {
    constexpr int n = sizeof(ViewSettings) / sizeof(int32_t);
    static_assert(sizeof(ViewSettings) == n * sizeof(int32_t), "only 32-bit fields");
    struct Fields {
        int32_t v[n];
    };
    Fields b = std::bit_cast<Fields>(base);
    const Fields o = std::bit_cast<Fields>(over);
    for (int i = 0; i < n; i++)
        if (o.v[i] != notSet)
            b.v[i] = o.v[i];
    return std::bit_cast<ViewSettings>(b);
}

// A record with every field notSet.
constexpr ViewSettings noViewSettings() {
    constexpr int n = sizeof(ViewSettings) / sizeof(int32_t);
    struct Fields {
        int32_t v[n];
    } f{};
    for (int32_t& v : f.v)
        v = notSet;
    return std::bit_cast<ViewSettings>(f);
}

// The global settings. Only the record's fields are saved; `view` holds the
// settings a style can override, most of which the record holds too (the
// file keeps its own order, see fieldRules in settings.cpp).
struct Settings {
    int32_t sound = 0;                   // errors beep
    int32_t regexpSearch = 0;            // searches use regular expressions
    int32_t statusForegndColor = 0;      // top line, message line, scroll marks,
    int32_t statusBackgndColor = 7;      // clock and pick lists
    int32_t lastSearchCaseSensitive = 0; // the last prompted search was a Scan
    int32_t keepFilesLoaded = 0;         // files not on screen stay in memory
    int32_t driveBarForegndColor = 0;    // file manager
    int32_t driveBarBackgndColor = 7;    //
    int32_t hotKeyForegndColor = 15;     // current drive, hot-key letters
    int32_t hotKeyBackgndColor = 7;      //
    int32_t fileListForegndColor = 7;    // file manager
    int32_t fileListBackgndColor = 0;    //
    int32_t fileCursorForegndColor = 0;  //
    int32_t fileCursorBackgndColor = 7;  //
    // For files without a style, and for what a file's style leaves unset.
    ViewSettings view;
};

// Fields in the record, and bytes in the configuration file.
inline constexpr int settingsFieldCount = 26;
inline constexpr int settingsFileSize = 4 * settingsFieldCount;

// The global record, with the defaults above until loadSettings runs.
extern Settings settings;

// The character set a buffer starts with when its style sets none
// (FileBuffer::charset): UTF-8 when the locale's is, else code page 437.
// Start-up sets it; code page 437 until then.
extern int defaultCharset;

// Reads the configuration file over `into`. Returns 1 when the file could be
// opened, 0 otherwise (a missing or unreadable file leaves `into` as it was;
// nothing is reported). Only whole fields that the file holds are taken, so
// a short file supplies its first size/4 fields and a longer one its first
// 26; a stored value outside its field's range (colours 0..15, switches 0/1,
// tab width 1..20, top-line layout 0..2) leaves that field as it was. So
// `into.view.tabWidth` is never 0 afterwards when it was not before.
int loadSettings(const char* fileName, Settings& into);
// Writes the 104 bytes of `from` to the file: to a temporary file in its
// folder that is then renamed over it, so that a failed save leaves the old
// file whole; the folder (and its parents) is made when it is missing. A
// symbolic link in the file's place is followed only to a settings file (a
// regular file of 104 bytes), which is then replaced where it lives; any
// other link is replaced by the new file, its target left alone. Returns 1
// when the file was written, 0 otherwise with the system's error number in
// *error (when error is not null).
int saveSettings(const char* fileName, const Settings& from, int* error = nullptr);

// Where the configuration file lives: besideProgram (the executable's name
// with ".ini") when that file is there or its folder is writable; otherwise
// $XDG_CONFIG_HOME/vis/vis.ini when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/vis/vis.ini. besideProgram itself when none of these can be
// formed (no HOME).
CString settingsFileLocation(const CString& besideProgram);

// The record's 104-byte encoding and back; decodeSettings applies the rules
// of loadSettings to `size` bytes (size may be anything from 0 up).
void encodeSettings(const Settings& from, unsigned char bytes[settingsFileSize]);
void decodeSettings(const unsigned char* bytes, long size, Settings& into);

// Makes the message line and the widgets of ui/ draw in the colours of
// `settings` (status, hot-key, text and selected colours, and the sound
// switch), so that a colour key shows at their next draw. Start-up calls it.
void bindUiColoursToSettings();
