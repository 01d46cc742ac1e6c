// Syntax styles: the records read from the style file `vis.set` (the parser
// is styleparser.h), and the lookups the rest of the viewer uses: the style
// of a file, the style of a name, the settings in force, the next tab stop.
//
// Ownership: `styles` owns every Style; a Style lives from start-up to the end
// of the program, and several buffers may point to one. Nothing is freed
// before exit (tests reset the list with clearStyles).
//
// Threads: main thread only. The clock thread never touches styles.
#pragma once

#include "cstring.h"
#include "viewer/app/settings.h"

#include <memory>
#include <vector>

// The view settings a new style starts with: the ones it does not set follow
// the global settings (notSet); displayMode and wordBreak are its own, 0.
constexpr ViewSettings styleStartingView() {
    ViewSettings v = noViewSettings();
    v.displayMode = 0;
    v.wordBreak = 0;
    return v;
}

// One "Style" block of the style file. Colours are 0..15 once the block has
// been read; switches are 0 or 1.
struct Style {
    CString name;
    // The settings the style overrides (notSet: the global one is in force).
    // The block's elements and its base styles set them; the keys change the
    // ones it sets (settingToChange).
    ViewSettings view = styleStartingView();
    CString externalFilter; // a command with one "%s" for the file name
    int filterEnabled = 1;  // cleared by the option /raw and by the filter key
    CString editor;         // a command line; empty: the default editor
    // CHARSET: 0 code page 437, 1 UTF-8, -1 not set (the locale's). Each
    // buffer starts with it and its key switches that buffer alone.
    int charset = -1;
    int symbolsColor = 15;
    int commentColor = 10;
    int stringColor = 11;
    int reservedColor = 14;
    int preprocessorColor = 12;
    int numberColor = 13;
    int identColor = 7;
    CString symbols; // a set of characters
    // The files the style is for: extensions (".c"), "*" for every other
    // file, and whole file names ("Makefile", "CMakeLists.txt").
    std::vector<CString> extensions;
    // Programs of a "#!" first line ("python", "sh") that give a file that no
    // style lists this style. Not inherited, as the extensions are not.
    std::vector<CString> interpreters;
    std::vector<CString> openComment;
    std::vector<CString> closeComment;
    std::vector<CString> singleLineComment;
    // Multi-line strings: a delimiter that opens a string which runs to the
    // next occurrence of the same delimiter, across lines (Python's three
    // quotes). Tried before the one-character `strings`.
    std::vector<CString> multiLineStrings;
    CString strings; // the string delimiter characters
    char escape = 0; // 0: none
    std::vector<CString> numberPrefix;
    int caseSensitive = 1;
    int caseConvert = 0;
    // Sorted (see loadStyles) once its block has been read; findReserved
    // relies on that order.
    std::vector<CString> reserved;
    CString openPreprocessor;
    CString closePreprocessor;
    int commentColumn = 0;     // read, stored and inherited; used nowhere
    char lineContinuation = 0; // 0: none
};

// All styles in the order of the style file.
extern std::vector<std::unique_ptr<Style>> styles;
// The first style whose extension list is exactly "*", found by
// findStyleForFile (or by loadStyles); null until then or when there is none.
extern Style* defaultStyle;

// Whether two texts are equal without regard to ASCII case, as style names,
// the entries of a style's file list and the style file's keywords compare.
bool equalNoCase(const char* a, const char* b);

// The style for a file name or path: the first style that lists the file's
// name (the part after its last "/"), else the first that lists its extension
// (from the last "." of the whole path on), both compared without regard to
// case; else `defaultStyle`, else null.
Style* findStyleForFile(const CString& fileName);

// The same for a file whose first bytes are known (`size` bytes of `text`,
// NULs allowed): when no style lists its name or extension and the text
// starts with a "#!" line, the first style without an external filter whose
// `interpreters` name the line's program (its last path component, or the
// program that "env" runs) gets it; an entry also names the program followed
// by a version ("python" names "python3" and "python3.11"). Else as above.
Style* findStyleForFile(const CString& fileName, const char* text, long long size);

// The first style whose name equals `name` without regard to case, or null.
Style* findStyleByName(const CString& name);

// Option /raw: clears `filterEnabled` of the named style. Option /nosyntax:
// empties its `reserved` words, which turns its syntax colouring off. Both
// return 1, or 0 when no style has that name (the entry then reports
// "/raw undefined style" or "/nosyntax undefined style" and exits).
int disableStyleFilter(const CString& name);
int disableStyleSyntax(const CString& name);

// The settings in force for a file of this style: the style's where it sets
// them, the global `settings.view` for the rest (and for all of them when
// style is null). tabWidth is never below 1.
ViewSettings settingsInForce(const Style* style);
// The field that a key changes for a file of this style: the style's own when
// the style sets it (styleSets), else the global setting (which Ctrl-S saves).
int32_t& settingToChange(Style* style, int32_t ViewSettings::*field);
bool styleSets(const Style* style, int32_t ViewSettings::*field);

// Every style leaves the setting to the global one from now on (a
// command-line option holds for every file).
void clearStyleSetting(int32_t ViewSettings::*field);

// The next tab stop after `column` (counted from 0) for tabs `width` apart:
// (column + width) / width * width. A width below 1 counts as 1, so a
// damaged setting never divides by zero. The width is the one in force
// (settingsInForce(style).tabWidth).
long long nextTabStop(long long column, int width);

// Empties `styles` and forgets `defaultStyle`. For tests and fuzzing only.
void clearStyles();
