/*
 * Compares CString objects with RegExp patterns through ==, which answers 1 for a match anywhere
 * in the text and records in the RegExp where it was found.
 */
#include "cstring.h"
#include "regexpr.h"

#include <gtest/gtest.h>

namespace {

TEST(CString, EqualsRegExpWhenItMatchesAnywhere) {
    const struct {
        const char* pattern;
        unsigned long ignoreCase;
        const char* text;
        int matches;
    } cases[] = {
        {"b.d", 0, "abcde", 1}, {"^b", 0, "abc", 0}, {"c$", 0, "abc", 1}, {"B", 0, "abc", 0},
        {"B", 1, "abc", 1},     {"x*", 0, "", 1},    {"a", 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on '" + c.text + "'");
        RegExp re(c.pattern, c.ignoreCase);
        CString s(c.text);
        EXPECT_EQ(s == re, c.matches);
    }
}

TEST(CString, RegExpComparisonSetsMatchPositionsInTheString) {
    RegExp re("b.d", 0);
    CString s("abcde");
    ASSERT_EQ(s == re, 1);
    // The positions are pointers into the string's own buffer. "bcd" starts at index 1, and the
    // last position lies one behind it, at 4.
    const char* text = s;
    EXPECT_EQ(re.FirstMatchingChar(), text + 1);
    EXPECT_EQ(re.LastMatchingChar(), text + 4);
}

} // namespace
