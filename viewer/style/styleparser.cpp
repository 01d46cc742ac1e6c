#include "viewer/style/styleparser.h"

#include "asciifold.h"
#include "platform/system.h"
#include "printable.h"
#include "viewer/style/style.h"
#include "viewer/style/stylereader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

char upper(char c) {
    return static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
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

// The elements of a block other than the view settings (settingKeywords).
enum Element {
    elNone,
    elSetting, // one of settingKeywords
    elSymbolsColor,
    elCommentColor,
    elStringColor,
    elReservedColor,
    elPreprocessorColor,
    elNumberColor,
    elIdentColor,
    elCaseSensitive,
    elCaseConvert,
    elList, // appends its value to a list of the style (Keyword::list)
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
    std::vector<CString> Style::*list = nullptr; // of an elList
    int Style::*colour = nullptr;                // of a syntax colour
};

const Keyword keywords[] = {
    {"SYMBOLSCOLOR", elSymbolsColor, nullptr, &Style::symbolsColor},
    {"COMMENTCOLOR", elCommentColor, nullptr, &Style::commentColor},
    {"STRINGCOLOR", elStringColor, nullptr, &Style::stringColor},
    {"RESERVEDCOLOR", elReservedColor, nullptr, &Style::reservedColor},
    {"PREPROCESSORCOLOR", elPreprocessorColor, nullptr, &Style::preprocessorColor},
    {"NUMBERCOLOR", elNumberColor, nullptr, &Style::numberColor},
    {"IDENTCOLOR", elIdentColor, nullptr, &Style::identColor},
    {"CASESENSITIVE", elCaseSensitive},
    {"CASECONVERT", elCaseConvert},
    {"RESERVED", elList, &Style::reserved},
    {"OPENCOMMENT", elList, &Style::openComment},
    {"CLOSECOMMENT", elList, &Style::closeComment},
    {"SINGLELINECOMMENT", elList, &Style::singleLineComment},
    {"MULTILINESTRING", elList, &Style::multiLineStrings},
    {"NUMBERPREFIX", elList, &Style::numberPrefix},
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
    {"INTERPRETER", elList, &Style::interpreters},
};

// How the value of a view setting is written in the style file.
enum class Value {
    colour,     // a colour name
    onOff,      // "ON" or "OFF"
    onOffOrOne, // "ON", "1" or "OFF"
    number,     // a decimal number from low to high
    textOrHex,  // "TEXT" (0) or "HEX" (1)
};

// The elements that set a view setting: a new setting that styles may set
// is one row here.
struct SettingKeyword {
    const char* text;
    int32_t ViewSettings::*field;
    Value value;
    const char* message; // on a bad value (a colour's names the value)
    int32_t low = 0;
    int32_t high = 0;
};

const SettingKeyword settingKeywords[] = {
    {"FOREGNDCOLOR", &ViewSettings::foregndColor, Value::colour, "Invalid color"},
    {"BACKGNDCOLOR", &ViewSettings::backgndColor, Value::colour, "Invalid color"},
    {"SELECTEDFOREGNDCOLOR", &ViewSettings::selectedForegndColor, Value::colour, "Invalid color"},
    {"SELECTEDBACKGNDCOLOR", &ViewSettings::selectedBackgndColor, Value::colour, "Invalid color"},
    {"OTHERMATCHFOREGNDCOLOR", &ViewSettings::otherMatchForegndColor, Value::colour,
     "Invalid color"},
    {"OTHERMATCHBACKGNDCOLOR", &ViewSettings::otherMatchBackgndColor, Value::colour,
     "Invalid color"},
    {"BOLDCOLOR", &ViewSettings::boldColor, Value::colour, "Invalid color"},
    {"UNDERLINECOLOR", &ViewSettings::underlineColor, Value::colour, "Invalid color"},
    {"BOLDUNDERLINECOLOR", &ViewSettings::boldUnderlineColor, Value::colour, "Invalid color"},
    {"EXPANDTABS", &ViewSettings::expandTabs, Value::onOff, "Tabs must be set to either ON or OFF"},
    {"HIGHBITFILTER", &ViewSettings::highBitFilter, Value::onOff,
     "Highbit filter must be set to either ON or OFF"},
    {"TEXTWITHLAYOUT", &ViewSettings::textWithLayout, Value::onOffOrOne,
     "TextWithLayout must be set to either ON or OFF"},
    {"WORDBREAK", &ViewSettings::wordBreak, Value::onOffOrOne,
     "WorkBreak must be set to either ON or OFF"},
    {"TABWIDTH", &ViewSettings::tabWidth, Value::number, "TabWidth must be between 1 and 20", 1,
     20},
    {"DISPLAYMODE", &ViewSettings::displayMode, Value::textOrHex,
     "DisplayMode must be set to either TEXT or HEX"},
    {"TOPLINEFORMAT", &ViewSettings::topLineFormat, Value::number,
     "TopLineFormat must be between 0, 1 or 2", 0, 2},
};

// The element a keyword names: elSetting with *setting for a view setting,
// another with *keyword, or elNone.
Element findKeyword(const std::string& word, const SettingKeyword*& setting,
                    const Keyword*& keyword) {
    for (const SettingKeyword& k : settingKeywords)
        if (equalNoCase(word.c_str(), k.text)) {
            setting = &k;
            return elSetting;
        }
    for (const Keyword& k : keywords)
        if (equalNoCase(word.c_str(), k.text)) {
            keyword = &k;
            return k.element;
        }
    return elNone;
}

int colourNamed(const std::string& v) {
    for (int i = 0; i < 16; ++i)
        if (equalNoCase(v.c_str(), colorNames[i]))
            return i;
    return -1;
}

// Decimal number as the C library's atoi reads it (leading white space, a
// sign, digits up to the first non-digit; none gives 0), held to int range.
int readNumber(const char* s) {
    while (StyleReader::isBlank(*s))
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

// Appends the entries of `from` that `to` does not hold yet. A base named
// twice, or reached along two roads, would otherwise double the lists at
// every step of a chain and make a small style file take minutes and
// gigabytes; a second copy of a word or a comment opener changes nothing.
void append(std::vector<CString>& to, const std::vector<CString>& from) {
    std::unordered_set<std::string> held;
    for (const CString& s : to)
        held.insert(static_cast<const char*>(s));
    for (const CString& s : from)
        if (held.insert(static_cast<const char*>(s)).second)
            to.push_back(s);
}

// Copies a base style into the style being defined: every field but the
// name and the lists of the files it is for; list entries are appended.
void inherit(Style& to, const Style& from) {
    Style own = to;
    to = from;
    to.name = own.name;
    to.extensions = own.extensions;
    to.interpreters = own.interpreters;
    for (auto list : {&Style::openComment, &Style::closeComment, &Style::singleLineComment,
                      &Style::multiLineStrings, &Style::numberPrefix, &Style::reserved}) {
        // Swapped rather than assigned: CString has no move, and a copy of
        // a long word list is a malloc per word.
        std::vector<CString> entries;
        entries.swap(own.*list);
        append(entries, from.*list);
        (to.*list).swap(entries);
    }
}

// Syntax colours a block left unset: bright colours on a dark background,
// dark ones on a light background (7, 9..15); the two sets share no colour
// with the backgrounds they are used on. Identifiers look like plain text.
void settleSyntaxColors(Style& s, unsigned long long setMask) {
    // Against the settings in force as the block closes (the configuration
    // file has been read by then).
    const ViewSettings shown = overlay(settings.view, s.view);
    const bool light = shown.backgndColor == 7 || shown.backgndColor >= 9;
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
        *c.field = value < 0 ? shown.foregndColor : value;
    }
}

class StyleParser {
public:
    StyleParser(const char* data, long long size, const CString& path)
        : reader(data, size), path(path) {}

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
        s.name = token.c_str();
        unsigned long long setMask = 0; // elements this block (or a base) set
        int depth = 0;                  // the longest road to a style without base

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
            // A word that starts with a letter names whole files.
            if (t == tkWord && StyleReader::isLetter(token[0]))
                token += reader.attached();
            else if (token[0] != '.' && token[0] != '*')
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
                    depth = std::max(depth, depthOf(base.get()) + 1);
                }
            if (depth > maxBaseDepth)
                return fail(error, static_cast<const char*>(
                                       sformat("style '%s' has more than %i levels of base styles",
                                               static_cast<const char*>(s.name), maxBaseDepth)));
        }
        depths[&s] = depth;
        Element current = elNone;
        const SettingKeyword* setting = nullptr;
        const Keyword* keyword = nullptr;
        for (;;) {
            t = reader.next(token);
            if (t == tkEnd || t == tkBad)
                return tokenFailure(t, error);
            if (t == tkArrow) {
                std::string v = reader.value();
                if (current == elSetting ? !applySetting(s, *setting, v, error)
                                         : current != elNone && !apply(s, *keyword, v, error))
                    return 0;
                setMask |= 1ull << current;
                continue;
            }
            if (t == tkChar && token == "}")
                break;
            Element e = t == tkWord ? findKeyword(token, setting, keyword) : elNone;
            if (e == elNone)
                return fail(error, "undefined style element '" + token + "'");
            current = e;
        }
        finish(s, setMask);
        return 1;
    }

    void finish(Style& s, unsigned long long setMask) {
        settleSyntaxColors(s, setMask);
        const bool exact = s.caseSensitive != 0;
        auto less = [exact](const CString& a, const CString& b) {
            return reservedLess(a, b, exact);
        };
        // Most word lists are written in order: they stay as they are.
        if (!std::is_sorted(s.reserved.begin(), s.reserved.end(), less))
            sortReserved(s, exact);
        if (!defaultStyle && s.extensions.size() == 1 && s.extensions[0] == "*")
            defaultStyle = &s;
    }

    static void sortReserved(Style& s, bool exact) {
        // The words are sorted by address and copied into place once: sorting
        // the CStrings themselves would copy each of them at every step of
        // the merge. Stable, so that equal entries keep the order of the file
        // (findReserved returns the last).
        std::vector<const CString*> order;
        order.reserve(s.reserved.size());
        for (const CString& word : s.reserved)
            order.push_back(&word);
        std::stable_sort(order.begin(), order.end(), [exact](const CString* a, const CString* b) {
            return reservedLess(*a, *b, exact);
        });
        std::vector<CString> sorted;
        sorted.reserve(order.size());
        for (const CString* word : order)
            sorted.push_back(*word);
        s.reserved.swap(sorted);
    }

    int applySetting(Style& s, const SettingKeyword& k, const std::string& v, CString& error) {
        int32_t& field = s.view.*k.field;
        switch (k.value) {
        case Value::colour: {
            const int colour = colourNamed(v);
            if (colour < 0)
                return fail(error, std::string(k.message) + " '" + v + "'");
            field = colour;
            return 1;
        }
        case Value::onOff:
        case Value::onOffOrOne:
            return onOff(v, k.value == Value::onOffOrOne, field) || fail(error, k.message);
        case Value::number:
            // Stored also when out of range: the error ends the program.
            field = readNumber(v.c_str());
            return (field >= k.low && field <= k.high) || fail(error, k.message);
        case Value::textOrHex:
            if (equalNoCase(v.c_str(), "TEXT") || equalNoCase(v.c_str(), "HEX")) {
                field = equalNoCase(v.c_str(), "HEX") ? 1 : 0;
                return 1;
            }
            return fail(error, k.message);
        }
        return 1;
    }

    int apply(Style& s, const Keyword& k, const std::string& v, CString& error) {
        const Element e = k.element;
        switch (e) {
        case elSymbolsColor:
        case elCommentColor:
        case elStringColor:
        case elReservedColor:
        case elPreprocessorColor:
        case elNumberColor:
        case elIdentColor: {
            const int colour = colourNamed(v);
            if (colour < 0)
                return fail(error, "Invalid color '" + v + "'");
            s.*k.colour = colour;
            return 1;
        }
        case elCaseSensitive:
            return yesNo(v, s.caseSensitive) ||
                   fail(error, "CaseSensitive must be set to either YES or NO");
        case elCaseConvert:
            return yesNo(v, s.caseConvert) ||
                   fail(error, "CaseConvert must be set to either YES or NO");
        case elEditor:
            s.editor = v.c_str();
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
            s.externalFilter = v.c_str();
            return 1;
        default:
            break;
        }
        if (v.empty())
            return 1;
        switch (e) {
        case elList: {
            // Room in multiples of 64 entries, doubled when full: a fixed
            // step would copy the whole array again every 64 words, which
            // is quadratic for a long word list.
            std::vector<CString>& list = s.*k.list;
            if (list.size() == list.capacity())
                list.reserve(list.size() + std::max<size_t>(64, list.size()));
            list.emplace_back(v.c_str());
            break;
        }
        case elStrings:
            s.strings = v.c_str();
            break;
        case elSymbols:
            s.symbols = v.c_str();
            break;
        case elEscape:
            s.escape = v[0];
            break;
        case elLineContinuation:
            s.lineContinuation = v[0];
            break;
        case elOpenPreprocessor:
            s.openPreprocessor = v.c_str();
            break;
        case elClosePreprocessor:
            s.closePreprocessor = v.c_str();
            break;
        case elCommentColumn:
            s.commentColumn = readNumber(v.c_str());
            break;
        default:
            break;
        }
        return 1;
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
        // The texts quote what the file holds, and the message goes to the
        // terminal: none of its control characters may reach it.
        error = sformat("%s(%i): %s\n", printableText(static_cast<const char*>(path)).c_str(),
                        reader.lineNumber(), printableText(text).c_str());
        return 0;
    }

    // Each level of a chain of bases copies every list of the level below,
    // so a long chain of styles that each add a word costs the square of its
    // length; real style files use a handful of levels.
    static constexpr int maxBaseDepth = 64;
    int depthOf(const Style* s) const {
        auto it = depths.find(s);
        return it == depths.end() ? 0 : it->second;
    }

    StyleReader reader;
    const CString& path;
    std::unordered_map<const Style*, int> depths; // of the blocks read so far
};

} // namespace

int parseStyles(const char* data, long long size, const CString& path, CString& error) {
    StyleParser parser(data, size, path);
    return parser.run(error);
}

int loadStyles(const CString& path, CString& error) {
    std::string text;
    if (!sysReadFile(path, text))
        return 1;
    return parseStyles(text.data(), static_cast<long long>(text.size()), path, error);
}
