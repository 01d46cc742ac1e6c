/*
 * Holds the list of styles and answers which style a file gets and which settings then apply. A
 * lookup by path goes through listingStyle, which may also set `defaultStyle` on its way; the
 * overload with text tries the "#!" program before it falls back to that default. Settings resolve
 * field by field: a style's value wins unless it is notSet. The pointers handed out refer to
 * objects that `styles` owns, so clearStyles makes them invalid.
 */
#include "viewer/style/style.h"

#include "asciifold.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

std::vector<std::unique_ptr<Style>> styles;
Style* defaultStyle = nullptr;

// The loop stops at the first difference or at the end of `a`. The last comparison then tells
// equal texts from a mere prefix: ".c" against ".cpp" ends with a terminator against "p".
bool equalNoCase(const char* a, const char* b) {
    auto fold = [](const char* p) { return foldAscii(static_cast<unsigned char>(*p)); };
    while (*a && fold(a) == fold(b)) {
        ++a;
        ++b;
    }
    return fold(a) == fold(b);
}

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An entry of a style's file list that names whole files, not an extension.
bool namesFiles(const CString& entry) {
    return isAsciiLetter(static_cast<const char*>(entry)[0]);
}

// The style that lists the file's name or extension, or null. Finds
// `defaultStyle` on the way.
Style* listingStyle(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(path, '.');
    Style* byExtension = nullptr;
    for (auto& s : styles) {
        // A whole-name match may return before the default is reached; the pointer is then still
        // null and a later call goes on looking.
        if (!defaultStyle && s->extensions.size() == 1 && s->extensions[0] == "*")
            defaultStyle = s.get();
        for (const CString& e : s->extensions) {
            if (namesFiles(e)) {
                if (equalNoCase(e, name))
                    return s.get();
            } else if (dot && !byExtension && equalNoCase(e, dot)) {
                // Only remembered, because a later style may still list the whole name:
                // "CMakeLists.txt" there beats ".txt" here.
                byExtension = s.get();
            }
        }
    }
    return byExtension;
}

// The program that a "#!" line at the start of the text runs: the last path
// component of its first word, or for "env" that of the first word after it
// that is neither an option nor a variable setting. Empty for none.
std::string scriptProgram(const char* text, long long size) {
    if (size < 2 || text[0] != '#' || text[1] != '!')
        return "";
    // The line, as far as a "#!" line can reach.
    std::string_view line(text + 2, static_cast<size_t>(std::min<long long>(size, 256) - 2));
    // The explicit length 3 keeps the NUL in the set; without it the literal would end there.
    line = line.substr(0, line.find_first_of(std::string_view("\n\r\0", 3)));
    // Takes the next word off the front of `line`. At the end of the line the searches give npos,
    // which the clamp to size turns into an empty word; that ends the loop below.
    auto word = [&line] {
        const size_t from = std::min(line.find_first_not_of(" \t"), line.size());
        const size_t to = std::min(line.find_first_of(" \t", from), line.size());
        std::string_view w = line.substr(from, to - from);
        line.remove_prefix(to);
        return w;
    };
    auto lastComponent = [](std::string_view w) {
        const size_t slash = w.rfind('/');
        return slash == std::string_view::npos ? w : w.substr(slash + 1);
    };
    std::string_view program = lastComponent(word());
    if (program != "env")
        return std::string(program);
    // "env -S LANG=C /opt/python3 -u" skips "-S" and "LANG=C" and gives "python3".
    for (std::string_view w = word(); !w.empty(); w = word())
        if (w[0] != '-' && w.find('=') == std::string_view::npos)
            return std::string(lastComponent(w));
    return "";
}

// "python" names python, python3 and python3.11.
bool namesProgram(const char* entry, const std::string& program) {
    const size_t n = std::strlen(entry);
    if (n == 0 || program.compare(0, n, entry) != 0)
        return false;
    // For "python" and "python3.11" the rest from index 6 is "3.11", which passes; "pythonw" fails
    // on its "w".
    return program.find_first_not_of("0123456789.", n) == std::string::npos;
}

} // namespace

Style* findStyleForFile(const CString& fileName) {
    Style* listed = listingStyle(fileName);
    // `defaultStyle` is read only after the search, which may have just set it.
    return listed ? listed : defaultStyle;
}

Style* findStyleForFile(const CString& fileName, const char* text, long long size) {
    if (Style* listed = listingStyle(fileName))
        return listed;
    const std::string program = scriptProgram(text, size);
    if (!program.empty())
        for (auto& s : styles)
            if (s->externalFilter.length() == 0)
                for (const CString& entry : s->interpreters)
                    if (namesProgram(entry, program))
                        return s.get();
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

ViewSettings settingsInForce(const Style* style) {
    ViewSettings v = style ? overlay(settings.view, style->view) : settings.view;
    v.tabWidth = std::max(v.tabWidth, 1);
    return v;
}

bool styleSets(const Style* style, int32_t ViewSettings::*field) {
    return style && style->view.*field != notSet;
}

int32_t& settingToChange(Style* style, int32_t ViewSettings::*field) {
    // The result refers to the live field, so assigning to it takes effect directly. A null style
    // goes to the global setting, as styleSets is false for it.
    return styleSets(style, field) ? style->view.*field : settings.view.*field;
}

void clearStyleSetting(int32_t ViewSettings::*field) {
    for (auto& s : styles)
        s->view.*field = notSet;
}

long long nextTabStop(long long column, int width) {
    const long long w = std::max(width, 1);
    // Integer division rounds down, so the result lies beyond the column even on a stop: with
    // width 4, column 5 gives 8 and column 8 gives 12.
    return (column + w) / w * w;
}

void clearStyles() {
    styles.clear();
    // The default pointed into the list. It must be null again, also because listingStyle looks
    // for a new one only then.
    defaultStyle = nullptr;
}
