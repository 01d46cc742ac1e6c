// Syntax styles: the records read from the style file `vis.set`, the parser
// that reads them, and the lookups the rest of the viewer uses (the style of a
// file, the style of a name, the next tab stop).
//
// Ownership: `styles` owns every Style; a Style lives from start-up to the end
// of the program, and several buffers may point to one. Nothing is freed
// before exit (tests reset the list with clearStyles).
//
// Threads: main thread only. The clock thread never touches styles.
#pragma once

#include "cstring.h"

#include <memory>
#include <vector>

// One "Style" block of the style file. Colours are 0..15 once the block has
// been read; switches are 0 or 1.
struct Style {
    CString name;
    int foregndColor = 7;
    int backgndColor = 0;
    int selectedForegndColor = 0;
    int selectedBackgndColor = 7;
    int boldColor = 15;
    int underlineColor = 3;
    int boldUnderlineColor = 10;
    int expandTabs = 1;
    int highBitFilter = 0;
    int textWithLayout = 1;
    int tabWidth = 3;       // 1..20
    int displayMode = 0;    // 0 text, 1 hexadecimal
    CString externalFilter; // a command with one "%s" for the file name
    int filterEnabled = 1;  // cleared by the option /raw and by the filter key
    CString editor;         // a command line; empty: the default editor
    int topLineFormat = 0;  // 0..2
    int wordBreak = 0;
    int charset = -1; // CHARSET: 0 code page 437, 1 UTF-8, -1 not set (the locale's)
    int symbolsColor = 15;
    int commentColor = 10;
    int stringColor = 11;
    int reservedColor = 14;
    int preprocessorColor = 12;
    int numberColor = 13;
    int identColor = 7;
    CString symbols; // a set of characters
    std::vector<CString> extensions;
    std::vector<CString> openComment;
    std::vector<CString> closeComment;
    std::vector<CString> singleLineComment;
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

// The starting values a new style takes from the viewer's settings (as they
// stand after the configuration file has been read).
struct StyleDefaults {
    int foregndColor = 7;
    int backgndColor = 0;
    int selectedForegndColor = 0;
    int selectedBackgndColor = 7;
    int boldColor = 15;
    int underlineColor = 3;
    int boldUnderlineColor = 10;
    int expandTabs = 1;
    int highBitFilter = 0;
    int textWithLayout = 1;
    int tabWidth = 3;
    int topLineFormat = 0;
};

// All styles in the order of the style file.
extern std::vector<std::unique_ptr<Style>> styles;
// The first style whose extension list is exactly "*", found by
// findStyleForFile (or by loadStyles); null until then or when there is none.
extern Style* defaultStyle;

// Reads the style file at `path` and appends its styles to `styles`.
// Returns 1 on success, also when the file is missing or unreadable (the
// viewer then has no styles). On the first error returns 0 with `error` set to
// the complete message ("<path>(<line>): ...\n"); the caller writes it with
// the console's formatted write before the screen is taken and ends the
// program with exit status 3. Styles read before the error stay in the list.
int loadStyles(const CString& path, const StyleDefaults& defaults, CString& error);

// The same over text already in memory (size bytes, NULs allowed: a NUL is an
// error); `path` only names the file in messages.
int parseStyles(const char* data, long long size, const CString& path,
                const StyleDefaults& defaults, CString& error);

// The style for a file name or path: the first style that lists the name's
// extension (from its last "." on, compared without regard to case), else
// `defaultStyle`, else null.
Style* findStyleForFile(const CString& fileName);

// The first style whose name equals `name` without regard to case, or null.
Style* findStyleByName(const CString& name);

// Option /raw: clears `filterEnabled` of the named style. Option /nosyntax:
// empties its `reserved` words, which turns its syntax colouring off. Both
// return 1, or 0 when no style has that name (the entry then reports
// "/raw undefined style" or "/nosyntax undefined style" and exits).
int disableStyleFilter(const CString& name);
int disableStyleSyntax(const CString& name);

// The next tab stop after `column` (counted from 0): with w the style's
// `tabWidth` (or the setting `tabWidth` when style is null),
// (column + w) / w * w.
// A width below 1 counts as 1, so a damaged setting never divides by zero.
int nextTabStop(int column, const Style* style);

// Empties `styles` and forgets `defaultStyle`. For tests and fuzzing only.
void clearStyles();
