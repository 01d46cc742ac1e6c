/*
 * Finds one option per getopt call by keeping a position inside the current argv word between
 * calls, so that options packed into one word come out one at a time. Each call cuts out an option
 * word, matches it as a prefix against the table, and lets the character that ended it decide
 * where the argument comes from; getoptArg then hands that argument out. Errors found while
 * matching or taking the argument go through fail. getRCSVersion shares none of this state and
 * works in a static buffer of its own.
 */
#include "options.h"

#include "asciifold.h"
#include "printable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Where the next call goes on inside the current word; null, or a position at the terminating NUL,
// makes it start at argv[index].
const char* scanPosition = nullptr;
CString argument;
unsigned long reportErrors = 0;
char versionBuffer[128];

const char* switchCharacters() {
    const char* chars = std::getenv("SWITCHCHAR");
    return chars && *chars ? chars : "-";
}

char upper(char c) {
    return static_cast<char>(foldAscii(static_cast<unsigned char>(c)));
}

// The end of name stops the loop, so a word longer than the name does not match and nothing is
// read past the NUL. An empty word, as from a lone "-", is a prefix of every name.
bool isPrefixOf(const std::string& word, const char* name) {
    size_t i = 0;
    for (; i < word.size(); ++i)
        if (name[i] == '\0' || upper(word[i]) != upper(name[i]))
            return false;
    return true;
}

// Ends the parse on an error: with reporting on, the message and the option
// list go to standard error and the program ends; otherwise getopt gives -1.
int fail(const char* format, const char* word, option* table) {
    scanPosition = nullptr;
    if (!reportErrors)
        return -1;
    std::fprintf(stderr, format, word);
    printOptions(table);
    std::fflush(stderr);
    std::exit(3);
}

} // namespace

// strchr also finds the terminating NUL of its text, so '\0' has to be ruled out first.
int isSwitch(char c) {
    return c != '\0' && std::strchr(switchCharacters(), c) != nullptr;
}

void getoptErr(unsigned long on) {
    reportErrors = on;
}

CString getoptArg() {
    return argument;
}

int getopt(int& index, char** argv, option* table) {
    if (!scanPosition || !*scanPosition) {
        scanPosition = argv[index];
        if (!scanPosition || !*scanPosition || !isSwitch(*scanPosition)) {
            scanPosition = nullptr;
            return -1;
        }
    } else if (*scanPosition != '/' && !isSwitch(*scanPosition)) {
        // Characters after a "+" or "-" argument that do not start a further
        // option end the options inside this word.
        scanPosition = nullptr;
        return -1;
    }

    // Cleared before matching, so an option without an argument does not show the previous one's.
    argument = "";
    ++scanPosition;
    // Collected whole, however long: a long word is still reported as typed.
    const char* wordEnd = scanPosition + std::strcspn(scanPosition, "+-:/");
    std::string word(scanPosition, wordEnd);
    scanPosition = wordEnd;

    option* entry = nullptr;
    for (option* row = table; row->name; ++row) {
        if (!isPrefixOf(word, row->name))
            continue;
        if (entry && reportErrors)
            return fail("ambiguous option %s\n", printableText(word).c_str(), table);
        entry = row;
    }
    if (!entry)
        return fail("invalid option %s\n", printableText(word).c_str(), table);

    switch (*scanPosition) {
    case '\0':
        ++index;
        [[fallthrough]];
    // After "/" the index still designates the current word, which begins with a switch character,
    // so a kind 2 option fails there. At the end of a word the index has already moved to the next
    // one.
    case '/':
        if (entry->kind == 2) {
            const char* next = argv[index];
            if (!next || isSwitch(*next))
                return fail("option %s requires an argument\n", entry->name, table);
            argument = next;
            ++index;
        }
        return entry->code;
    case '+':
    case '-':
        if (entry->kind == 0)
            return fail("option %s cannot take an argument\n", entry->name, table);
        argument = CString() + *scanPosition;
        ++scanPosition;
        // In "-a+/b" the next call goes on at "/"; in "-a+" the word is used up and the index must
        // leave it.
        if (!*scanPosition)
            ++index;
        return entry->code;
    default: // ':'
        if (entry->kind == 0)
            return fail("option %s cannot take an argument\n", entry->name, table);
        // Takes the rest of the word whole: "-o:/tmp/x" gives "/tmp/x", and its slashes start no
        // further option.
        argument = scanPosition + 1;
        scanPosition = nullptr;
        ++index;
        if (argument.length() == 0) {
            if (!argv[index])
                return fail("missing argument for option %s\n", entry->name, table);
            // Taken even when it begins with a switch character, unlike the next word of a kind 2
            // option.
            argument = argv[index];
            ++index;
        }
        return entry->code;
    }
}

void printOptions(option* table) {
    std::fprintf(stderr, "options are:\n");
    char first = switchCharacters()[0];
    for (option* row = table; row->name; ++row)
        std::fprintf(stderr, " %c%-30s%s\n", first, row->usage ? row->usage : "",
                     row->description ? row->description : "");
}

const char* getRCSVersion(const char* text) {
    versionBuffer[0] = '\0';
    if (!text || text[0] != '$')
        return versionBuffer;

    // What follows ": " (the blank of "$Revision: "), cut at its first blank,
    // or at its first '$' when it has no blank.
    const char* colon = std::strchr(text, ':');
    const char* rest = "";
    // The check for a character after the colon keeps colon + 2 no further than the terminating
    // NUL.
    if (colon && colon[1] != '\0')
        rest = colon + 2;
    std::snprintf(versionBuffer, sizeof versionBuffer, "%s", rest);
    char* cut = std::strchr(versionBuffer, ' ');
    if (!cut)
        cut = std::strchr(versionBuffer, '$');
    if (cut)
        *cut = '\0';

    int numbers[4] = {0, 0, 0, 0};
    int count = 0;
    const char* p = versionBuffer;
    while (count < 4 && *p >= '0' && *p <= '9') {
        int value = 0;
        // A value up to 214748363 grows to at most 2147483639; a larger one could overflow, so it
        // becomes 2147483647 and stays there through further digits.
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value <= 214748363 ? value * 10 + (*p - '0') : 2147483647;
        numbers[count++] = value;
        if (*p != '.' || p[1] < '0' || p[1] > '9')
            break;
        ++p;
    }

    // The numbers are already out of the buffer, so it can be overwritten. Missing ones are zero,
    // and "2.5" becomes "2.05".
    if (count == 0)
        std::snprintf(versionBuffer, sizeof versionBuffer, "x.xx");
    else if (count <= 2)
        std::snprintf(versionBuffer, sizeof versionBuffer, "%i.%02i", numbers[0], numbers[1]);
    else
        std::snprintf(versionBuffer, sizeof versionBuffer, "%i.%02i.%02i.%02i", numbers[0],
                      numbers[1], numbers[2], numbers[3]);
    return versionBuffer;
}
