#include "viewer/style/style.h"

#include "platform/system.h"
#include "viewer/app/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

std::vector<std::unique_ptr<Style>> styles;
Style* defaultStyle = nullptr;

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalNoCase(const char* a, const char* b) {
    while (*a && upper(*a) == upper(*b)) {
        ++a;
        ++b;
    }
    return upper(*a) == upper(*b);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The order of `reserved`: byte by byte as signed 8-bit values, upper-cased
// unless case-sensitive, the end of a word counting as 0. This
// is the order compareWord (syntax.cpp) assumes for its binary search, so
// bytes above 0x7F order before every ASCII byte (and before the end).
bool reservedLess(const CString& a, const CString& b, bool caseSensitive) {
    for (const char *p = a, *q = b;; ++p, ++q) {
        const signed char x = static_cast<signed char>(caseSensitive ? *p : upper(*p));
        const signed char y = static_cast<signed char>(caseSensitive ? *q : upper(*q));
        if (x != y)
            return x < y;
        if (x == 0)
            return false;
    }
}

const char* const colorNames[16] = {"BLACK",    "BLUE",         "GREEN",      "CYAN",
                                    "RED",      "MAGENTA",      "BROWN",      "LIGHTGRAY",
                                    "DARKGRAY", "LIGHTBLUE",    "LIGHTGREEN", "LIGHTCYAN",
                                    "LIGHTRED", "LIGHTMAGENTA", "YELLOW",     "WHITE"};

enum Element {
    elNone,
    elForegndColor,
    elBackgndColor,
    elSelectedForegndColor,
    elSelectedBackgndColor,
    elBoldColor,
    elUnderlineColor,
    elBoldUnderlineColor,
    elSymbolsColor,
    elCommentColor,
    elStringColor,
    elReservedColor,
    elPreprocessorColor,
    elNumberColor,
    elIdentColor,
    elExpandTabs,
    elHighBitFilter,
    elTextWithLayout,
    elWordBreak,
    elTabWidth,
    elDisplayMode,
    elTopLineFormat,
    elCaseSensitive,
    elCaseConvert,
    elReserved,
    elOpenComment,
    elCloseComment,
    elSingleLineComment,
    elNumberPrefix,
    elStrings,
    elSymbols,
    elEscape,
    elLineContinuation,
    elOpenPreprocessor,
    elClosePreprocessor,
    elCommentColumn,
    elExternalFilter,
    elEditor,
    elCharset,
};

struct Keyword {
    const char* text;
    Element element;
};

const Keyword keywords[] = {
    {"FOREGNDCOLOR", elForegndColor},
    {"BACKGNDCOLOR", elBackgndColor},
    {"SELECTEDFOREGNDCOLOR", elSelectedForegndColor},
    {"SELECTEDBACKGNDCOLOR", elSelectedBackgndColor},
    {"BOLDCOLOR", elBoldColor},
    {"UNDERLINECOLOR", elUnderlineColor},
    {"BOLDUNDERLINECOLOR", elBoldUnderlineColor},
    {"SYMBOLSCOLOR", elSymbolsColor},
    {"COMMENTCOLOR", elCommentColor},
    {"STRINGCOLOR", elStringColor},
    {"RESERVEDCOLOR", elReservedColor},
    {"PREPROCESSORCOLOR", elPreprocessorColor},
    {"NUMBERCOLOR", elNumberColor},
    {"IDENTCOLOR", elIdentColor},
    {"EXPANDTABS", elExpandTabs},
    {"HIGHBITFILTER", elHighBitFilter},
    {"TEXTWITHLAYOUT", elTextWithLayout},
    {"WORDBREAK", elWordBreak},
    {"TABWIDTH", elTabWidth},
    {"DISPLAYMODE", elDisplayMode},
    {"TOPLINEFORMAT", elTopLineFormat},
    {"CASESENSITIVE", elCaseSensitive},
    {"CASECONVERT", elCaseConvert},
    {"RESERVED", elReserved},
    {"OPENCOMMENT", elOpenComment},
    {"CLOSECOMMENT", elCloseComment},
    {"SINGLELINECOMMENT", elSingleLineComment},
    {"NUMBERPREFIX", elNumberPrefix},
    {"STRINGS", elStrings},
    {"SYMBOLS", elSymbols},
    {"ESCAPE", elEscape},
    {"LINECONTINUATION", elLineContinuation},
    {"OPENPREPROCESSOR", elOpenPreprocessor},
    {"CLOSEPREPROCESSOR", elClosePreprocessor},
    {"COMMENTCOLUMN", elCommentColumn},
    {"EXTERNALFILTER", elExternalFilter},
    {"EDITOR", elEditor},
    {"CHARSET", elCharset},
};

Element findKeyword(const std::string& word) {
    for (const Keyword& k : keywords)
        if (equalNoCase(word.c_str(), k.text))
            return k.element;
    return elNone;
}

// Decimal number as the C library's atoi reads it (leading white space, a
// sign, digits up to the first non-digit; none gives 0), held to int range.
int readNumber(const char* s) {
    while (isBlank(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    long long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        if (value < 10000000000LL)
            value = value * 10 + (*s - '0');
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
}

enum Token { tkEnd, tkWord, tkChar, tkArrow, tkBad };

// Reads the style file line by line and cuts it into tokens. Lines follow the
// C library's fgets into a 1024-byte buffer: up to a line feed, at most 1023
// bytes a part, each part one line.
class StyleReader {
public:
    StyleReader(const char* data, long long size) : data(data), size(size) {}

    int lineNumber() const { return number; }

    // The next token: tkEnd at the end of the file, tkBad when the character
    // at the token position forms none (badChar tells which).
    Token next(std::string& text) {
        for (;;) {
            while (column < line.size() && isBlank(line[column]))
                ++column;
            if (column < line.size())
                break;
            if (!readLine())
                return tkEnd;
        }
        const char c = line[column];
        if (isAsciiLetter(c) || c == '.') {
            size_t end = column + 1;
            while (end < line.size() && !std::strchr(" =<>(){}.", line[end]))
                ++end;
            text.assign(line, column, end - column);
            column = end;
            return tkWord;
        }
        if (c == '(' || c == ')' || c == '*' || c == '{' || c == '}') {
            text.assign(1, c);
            ++column;
            return tkChar;
        }
        if (c == '=' && column + 1 < line.size() && line[column + 1] == '>') {
            text = "=>";
            column += 2;
            return tkArrow;
        }
        badChar = static_cast<unsigned char>(c);
        return tkBad;
    }

    // After "=>": the rest of the current line, leading blanks skipped.
    std::string value() {
        while (column < line.size() && line[column] == ' ')
            ++column;
        std::string rest(line, column);
        column = line.size();
        return rest;
    }

    unsigned char badChar = 0;
    // Set when a line held a NUL byte (a binary file); the line is reported.
    bool sawNul = false;

private:
    // Reads the next line that is neither blank nor a comment. Returns false
    // at the end of the file or at a NUL byte (sawNul).
    bool readLine() {
        for (;;) {
            if (offset >= size)
                return false;
            long long end = offset;
            while (end < size && end - offset < 1023 && data[end] != '\n')
                ++end;
            if (end < size && data[end] == '\n' && end - offset < 1023)
                ++end; // the part holds its line feed
            line.assign(data + offset, static_cast<size_t>(end - offset));
            offset = end;
            ++number;
            if (line.find('\0') != std::string::npos) {
                sawNul = true;
                return false;
            }
            size_t lf = line.rfind('\n');
            if (lf != std::string::npos)
                line.erase(lf);
            size_t cr = line.rfind('\r');
            if (cr != std::string::npos)
                line.erase(cr);
            std::replace(line.begin(), line.end(), '\t', ' ');
            column = 0;
            size_t first = line.find_first_not_of(' ');
            if (first == std::string::npos || line[first] == ';')
                continue;
            return true;
        }
    }

    const char* data;
    long long size;
    long long offset = 0;
    std::string line;
    size_t column = 0;
    int number = 0;
};

bool onOff(const std::string& v, bool acceptOne, int& field) {
    if (equalNoCase(v.c_str(), "ON") || (acceptOne && v == "1")) {
        field = 1;
        return true;
    }
    if (equalNoCase(v.c_str(), "OFF")) {
        field = 0;
        return true;
    }
    return false;
}

bool yesNo(const std::string& v, int& field) {
    if (equalNoCase(v.c_str(), "YES") || equalNoCase(v.c_str(), "NO")) {
        field = equalNoCase(v.c_str(), "YES") ? 1 : 0;
        return true;
    }
    return false;
}

void append(std::vector<CString>& to, const std::vector<CString>& from) {
    for (const CString& s : from)
        to.push_back(s);
}

// Copies a base style into the style being defined: every field but the name
// and the extensions; list entries are appended.
void inherit(Style& to, const Style& from) {
    std::vector<CString> openComment = to.openComment, closeComment = to.closeComment,
                         singleLineComment = to.singleLineComment, numberPrefix = to.numberPrefix,
                         reserved = to.reserved;
    CString name = to.name;
    std::vector<CString> extensions = to.extensions;
    to = from;
    to.name = name;
    to.extensions = extensions;
    append(openComment, from.openComment);
    append(closeComment, from.closeComment);
    append(singleLineComment, from.singleLineComment);
    append(numberPrefix, from.numberPrefix);
    append(reserved, from.reserved);
    to.openComment = openComment;
    to.closeComment = closeComment;
    to.singleLineComment = singleLineComment;
    to.numberPrefix = numberPrefix;
    to.reserved = reserved;
}

// Syntax colours a block left unset: bright colours on a dark background,
// dark ones on a light background (7, 9..15); the two sets share no colour
// with the backgrounds they are used on. Identifiers look like plain text.
void settleSyntaxColors(Style& s, unsigned long long setMask) {
    const bool light = s.backgndColor == 7 || s.backgndColor >= 9;
    struct {
        Element element;
        int* field;
        int onDark, onLight;
    } colours[] = {
        {elSymbolsColor, &s.symbolsColor, 15, 0},
        {elCommentColor, &s.commentColor, 10, 2},
        {elStringColor, &s.stringColor, 11, 1},
        {elReservedColor, &s.reservedColor, 14, 4},
        {elPreprocessorColor, &s.preprocessorColor, 12, 5},
        {elNumberColor, &s.numberColor, 13, 6},
        {elIdentColor, &s.identColor, -1, -1},
    };
    for (auto& c : colours) {
        if (setMask & (1ull << c.element))
            continue;
        const int value = light ? c.onLight : c.onDark;
        *c.field = value < 0 ? s.foregndColor : value;
    }
}

class StyleParser {
public:
    StyleParser(const char* data, long long size, const CString& path,
                const StyleDefaults& defaults)
        : reader(data, size), path(path), defaults(defaults) {}

    int run(CString& error) {
        std::string token;
        for (;;) {
            Token t = reader.next(token);
            if (t == tkEnd)
                return reader.sawNul ? fail(error, badCharMessage(0)) : 1;
            if (t == tkBad)
                return fail(error, badCharMessage(reader.badChar));
            if (t != tkWord || !equalNoCase(token.c_str(), "Style"))
                return fail(error, "'Style' expected");
            if (!block(error))
                return 0;
        }
    }

private:
    // One block from the name after "Style" to its "}".
    int block(CString& error) {
        std::string token;
        Token t = reader.next(token);
        if (t != tkWord && t != tkChar && t != tkArrow)
            return tokenFailure(t, error);
        styles.push_back(std::make_unique<Style>());
        Style& s = *styles.back();
        start(s, token);
        unsigned long long setMask = 0; // elements this block (or a base) set

        t = reader.next(token);
        if (t == tkEnd || t == tkBad)
            return tokenFailure(t, error);
        if (token != "(")
            return fail(error, "'(' expected");
        for (;;) {
            t = reader.next(token);
            if (t == tkEnd || t == tkBad)
                return tokenFailure(t, error);
            if (token == ")")
                break;
            if (token[0] != '.' && token[0] != '*')
                return fail(error, "file extension expected");
            s.extensions.push_back(CString(token.c_str()));
        }
        for (;;) {
            t = reader.next(token);
            if (t == tkEnd || t == tkBad)
                return tokenFailure(t, error);
            if (t == tkChar && token == "{")
                break;
            if (equalNoCase(token.c_str(), s.name))
                return fail(error, "style '" + token + "' cannot be based on itself");
            for (auto& base : styles)
                if (base.get() != &s && equalNoCase(base->name, token.c_str())) {
                    inherit(s, *base);
                    setMask = ~0ull; // the base's colours are settled already
                }
        }
        Element current = elNone;
        for (;;) {
            t = reader.next(token);
            if (t == tkEnd || t == tkBad)
                return tokenFailure(t, error);
            if (t == tkArrow) {
                std::string v = reader.value();
                if (current != elNone && !apply(s, current, v, error))
                    return 0;
                setMask |= 1ull << current;
                continue;
            }
            if (t == tkChar && token == "}")
                break;
            Element e = t == tkWord ? findKeyword(token) : elNone;
            if (e == elNone)
                return fail(error, "undefined style element '" + token + "'");
            current = e;
        }
        finish(s, setMask);
        return 1;
    }

    void start(Style& s, const std::string& name) {
        s.name = name.c_str();
        s.foregndColor = defaults.foregndColor;
        s.backgndColor = defaults.backgndColor;
        s.selectedForegndColor = defaults.selectedForegndColor;
        s.selectedBackgndColor = defaults.selectedBackgndColor;
        s.boldColor = defaults.boldColor;
        s.underlineColor = defaults.underlineColor;
        s.boldUnderlineColor = defaults.boldUnderlineColor;
        s.expandTabs = defaults.expandTabs;
        s.highBitFilter = defaults.highBitFilter;
        s.textWithLayout = defaults.textWithLayout;
        s.tabWidth = defaults.tabWidth;
        s.topLineFormat = defaults.topLineFormat;
    }

    void finish(Style& s, unsigned long long setMask) {
        settleSyntaxColors(s, setMask);
        const bool exact = s.caseSensitive != 0;
        std::stable_sort(
            s.reserved.begin(), s.reserved.end(),
            [exact](const CString& a, const CString& b) { return reservedLess(a, b, exact); });
        if (!defaultStyle && s.extensions.size() == 1 && s.extensions[0] == "*")
            defaultStyle = &s;
    }

    int apply(Style& s, Element e, const std::string& v, CString& error) {
        const CString value(v.c_str());
        switch (e) {
        case elForegndColor:
        case elBackgndColor:
        case elSelectedForegndColor:
        case elSelectedBackgndColor:
        case elBoldColor:
        case elUnderlineColor:
        case elBoldUnderlineColor:
        case elSymbolsColor:
        case elCommentColor:
        case elStringColor:
        case elReservedColor:
        case elPreprocessorColor:
        case elNumberColor:
        case elIdentColor: {
            int colour = -1;
            for (int i = 0; i < 16; ++i)
                if (equalNoCase(v.c_str(), colorNames[i]))
                    colour = i;
            if (colour < 0)
                return fail(error, "Invalid color '" + v + "'");
            *colorField(s, e) = colour;
            return 1;
        }
        case elExpandTabs:
            return onOff(v, false, s.expandTabs) ||
                   fail(error, "Tabs must be set to either ON or OFF");
        case elHighBitFilter:
            return onOff(v, false, s.highBitFilter) ||
                   fail(error, "Highbit filter must be set to either ON or OFF");
        case elTextWithLayout:
            return onOff(v, true, s.textWithLayout) ||
                   fail(error, "TextWithLayout must be set to either ON or OFF");
        case elWordBreak:
            return onOff(v, true, s.wordBreak) ||
                   fail(error, "WorkBreak must be set to either ON or OFF");
        case elTabWidth:
            s.tabWidth = readNumber(v.c_str());
            return (s.tabWidth >= 1 && s.tabWidth <= 20) ||
                   fail(error, "TabWidth must be between 1 and 20");
        case elDisplayMode:
            if (equalNoCase(v.c_str(), "TEXT") || equalNoCase(v.c_str(), "HEX")) {
                s.displayMode = equalNoCase(v.c_str(), "HEX") ? 1 : 0;
                return 1;
            }
            return fail(error, "DisplayMode must be set to either TEXT or HEX");
        case elTopLineFormat:
            s.topLineFormat = readNumber(v.c_str());
            return (s.topLineFormat >= 0 && s.topLineFormat <= 2) ||
                   fail(error, "TopLineFormat must be between 0, 1 or 2");
        case elCaseSensitive:
            return yesNo(v, s.caseSensitive) ||
                   fail(error, "CaseSensitive must be set to either YES or NO");
        case elCaseConvert:
            return yesNo(v, s.caseConvert) ||
                   fail(error, "CaseConvert must be set to either YES or NO");
        case elEditor:
            s.editor = value;
            return 1;
        case elCharset:
            if (equalNoCase(v.c_str(), "UTF-8") || equalNoCase(v.c_str(), "UTF8")) {
                s.charset = 1;
                return 1;
            }
            if (equalNoCase(v.c_str(), "CP437") || equalNoCase(v.c_str(), "437")) {
                s.charset = 0;
                return 1;
            }
            return fail(error, "Charset must be set to either UTF-8 or CP437");
        case elExternalFilter:
            s.externalFilter = value;
            return 1;
        default:
            break;
        }
        if (v.empty())
            return 1;
        switch (e) {
        case elReserved:
            // Room in multiples of 64 entries, doubled when full: a fixed
            // step would copy the whole array again every 64 words, which
            // is quadratic for a long word list.
            if (s.reserved.size() == s.reserved.capacity())
                s.reserved.reserve(s.reserved.size() + std::max<size_t>(64, s.reserved.size()));
            s.reserved.push_back(value);
            break;
        case elOpenComment:
            s.openComment.push_back(value);
            break;
        case elCloseComment:
            s.closeComment.push_back(value);
            break;
        case elSingleLineComment:
            s.singleLineComment.push_back(value);
            break;
        case elNumberPrefix:
            s.numberPrefix.push_back(value);
            break;
        case elStrings:
            s.strings = value;
            break;
        case elSymbols:
            s.symbols = value;
            break;
        case elEscape:
            s.escape = v[0];
            break;
        case elLineContinuation:
            s.lineContinuation = v[0];
            break;
        case elOpenPreprocessor:
            s.openPreprocessor = value;
            break;
        case elClosePreprocessor:
            s.closePreprocessor = value;
            break;
        case elCommentColumn:
            s.commentColumn = readNumber(v.c_str());
            break;
        default:
            break;
        }
        return 1;
    }

    static int* colorField(Style& s, Element e) {
        switch (e) {
        case elForegndColor:
            return &s.foregndColor;
        case elBackgndColor:
            return &s.backgndColor;
        case elSelectedForegndColor:
            return &s.selectedForegndColor;
        case elSelectedBackgndColor:
            return &s.selectedBackgndColor;
        case elBoldColor:
            return &s.boldColor;
        case elUnderlineColor:
            return &s.underlineColor;
        case elBoldUnderlineColor:
            return &s.boldUnderlineColor;
        case elSymbolsColor:
            return &s.symbolsColor;
        case elCommentColor:
            return &s.commentColor;
        case elStringColor:
            return &s.stringColor;
        case elReservedColor:
            return &s.reservedColor;
        case elPreprocessorColor:
            return &s.preprocessorColor;
        case elNumberColor:
            return &s.numberColor;
        default:
            return &s.identColor;
        }
    }

    static std::string badCharMessage(unsigned char c) {
        char text[40];
        if (c > ' ' && c < 0x7F)
            std::snprintf(text, sizeof text, "unexpected character '%c'", c);
        else
            std::snprintf(text, sizeof text, "unexpected character 0x%02X", c);
        return text;
    }

    int tokenFailure(Token t, CString& error) {
        if (t == tkBad)
            return fail(error, badCharMessage(reader.badChar));
        if (reader.sawNul)
            return fail(error, badCharMessage(0));
        return fail(error, "unexpected end of file");
    }

    int fail(CString& error, const std::string& text) {
        error = sformat("%s(%i): %s\n", static_cast<const char*>(path), reader.lineNumber(),
                        text.c_str());
        return 0;
    }

    StyleReader reader;
    const CString& path;
    const StyleDefaults& defaults;
};

} // namespace

int parseStyles(const char* data, long long size, const CString& path,
                const StyleDefaults& defaults, CString& error) {
    StyleParser parser(data, size, path, defaults);
    return parser.run(error);
}

int loadStyles(const CString& path, const StyleDefaults& defaults, CString& error) {
    std::string text;
    if (!sysReadFile(path, text))
        return 1;
    return parseStyles(text.data(), static_cast<long long>(text.size()), path, defaults, error);
}

Style* findStyleForFile(const CString& fileName) {
    const char* name = fileName;
    const char* dot = std::strrchr(name, '.');
    for (auto& s : styles) {
        if (!defaultStyle && s->extensions.size() == 1 && s->extensions[0] == "*")
            defaultStyle = s.get();
        if (!dot)
            continue;
        for (const CString& e : s->extensions)
            if (equalNoCase(e, dot))
                return s.get();
    }
    return defaultStyle;
}

Style* findStyleByName(const CString& name) {
    for (auto& s : styles)
        if (equalNoCase(s->name, name))
            return s.get();
    return nullptr;
}

int disableStyleFilter(const CString& name) {
    Style* s = findStyleByName(name);
    if (!s)
        return 0;
    s->filterEnabled = 0;
    return 1;
}

int disableStyleSyntax(const CString& name) {
    Style* s = findStyleByName(name);
    if (!s)
        return 0;
    s->reserved.clear();
    return 1;
}

int nextTabStop(int column, const Style* style) {
    int w = style ? style->tabWidth : settings.tabWidth;
    if (w < 1)
        w = 1;
    return (column + w) / w * w;
}

void clearStyles() {
    styles.clear();
    defaultStyle = nullptr;
}
