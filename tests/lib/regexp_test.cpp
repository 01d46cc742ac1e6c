/*
 * Pins down how RegExp compiles patterns and finds them in text. Tables of plain rows drive loops
 * that build an expression, match it and compare the result, the positions and the error code;
 * further tests look at the compiled bytes, the limits of a caller's buffer, copying, stopped
 * matches and use from two threads. Compile errors are reported through RegExp::re_error, which a
 * later success leaves as it was, so tests that expect a particular outcome clear it before they
 * compile. Positions are pointers into the text that was passed in, so that text has to outlive
 * the checks on them.
 */
#include "regexpr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Real offsets start at 0, so -1 cannot be mistaken for one.
const int none = -1;

struct MatchCase {
    const char* pattern;
    unsigned long ignoreCase;
    // Reaches match() through c_str(), so a NUL inside a row's text would end it early.
    std::string text;
    int start; // offset of the match start, or none
    // Compared only when a match is expected; rows with none carry 0 as a filler.
    int length;
};

// The leftmost match wins, even an empty one: "a*" on "baa" gives offset 0 and length 0, not the
// "aa" behind it. From one start the stars are greedy but give back: "a*ab" on "aaab" takes three
// letters, then returns one. In "x1234y x12y" the first x fails because three digits at most may
// precede y, so the match is at 7. In new rows, split the literal after a high byte if a hex digit
// follows, since \x takes in as many hex digits as it finds.
const MatchCase matchCases[] = {
    {"a.c", 0, "xxabcxx", 2, 3},
    {"abc", 0, "ab", none, 0},
    {"^ab", 0, "abc", 0, 2},
    {"^ab", 0, "cab", none, 0},
    {"~ab", 0, "abc", 0, 2},
    {"~ab", 0, "cab", none, 0},
    {"a~b", 0, "a~b", 0, 3},
    {"ab$", 0, "cab", 1, 2},
    {"ab$", 0, "abc", none, 0},
    {"a$b", 0, "a$b", 0, 3},
    {"$", 0, "abc", 3, 0},
    {"^", 0, "abc", 0, 0},
    {"^$", 0, "", 0, 0},
    {"^$", 0, "a", none, 0},
    {"x^", 0, "ax^", 1, 2},
    // A leading star (also after the anchor or \( \)) is an ordinary star.
    {"*a", 0, "x*a", 1, 2},
    {"*a", 0, "a", none, 0},
    {"^*a", 0, "*a", 0, 2},
    {"\\(*a\\)", 0, "x*a", 1, 2},
    {"\\(a\\)*", 0, "a*", 0, 2},
    {"a*", 0, "bbb", 0, 0},
    {"a*", 0, "baa", 0, 0},
    {"ba*", 0, "xbaaa", 1, 4},
    {"a*ab", 0, "aaab", 0, 4},
    {".*x", 0, "axbxc", 0, 4},
    {".*", 0, "", 0, 0},
    {"x.", 0, "x", none, 0},
    {"[0-9][0-9]*", 0, "ab123c", 2, 3},
    {"[~0-9]", 0, "123x4", 3, 1},
    {"[^0-9]", 0, "123x4", 3, 1},
    {"[^0-9]", 0, "123", none, 0},
    {"[]x]", 0, "a]", 1, 1},
    {"[]x]", 0, "ax", 1, 1},
    {"[]x]", 0, "ab", none, 0},
    {"[^]x]", 0, "]xa", 2, 1},
    {"[a-]", 0, "x-", 1, 1},
    {"[a-]", 0, "xa", 1, 1},
    {"[-a]", 0, "x-", 1, 1},
    {"[c-a]", 0, "b", none, 0}, // a backward range holds its two ends only
    {"[c-a]", 0, "bc", 1, 1},
    {"[\\.]", 0, "a\\", 1, 1}, // no escapes inside a set
    {"a\\{2,3\\}", 0, "aaaa", 0, 3},
    {"a\\{2\\}", 0, "a", none, 0},
    {"a\\{2\\}", 0, "aaa", 0, 2},
    {"a\\{2,\\}", 0, "baaaaab", 1, 5},
    {"a\\{2,\\}", 0, "bab", none, 0},
    {"a\\{0\\}b", 0, "aab", 2, 1},
    {"a\\{0,1\\}b", 0, "aab", 1, 2},
    {".\\{3\\}$", 0, "abcde", 2, 3},
    {"[ab]\\{2,3\\}c", 0, "xababc", 2, 4},
    {"[^ab]\\{2\\}", 0, "abxyz", 2, 2},
    {"x[0-9]\\{1,3\\}y", 0, "x1234y x12y", 7, 4},
    {"\\(ab\\)\\1", 0, "abab", 0, 4},
    {"\\(ab\\)\\1", 0, "abac", none, 0},
    {"\\(a*\\)b\\1$", 0, "aaba", 1, 3},
    {"\\(a\\)\\(b\\)\\2\\1", 0, "xabba", 1, 4},
    {"\\(a\\(b\\)\\)\\2\\1", 0, "abbab", 0, 5},
    {"\\(a\\)\\1*", 0, "aaaa", 0, 4},
    {"\\(ab\\)\\1*c", 0, "abababc", 0, 7},
    // A repeated back-reference to an empty group repeats nothing.
    {"\\(x*\\)\\1*y", 0, "y", 0, 1},
    {"\\n", 0, "a\nb", 1, 1},
    {"\\.\\*\\[\\$\\^\\\\", 0, "x.*[$^\\", 1, 6},
    {"\\{a", 0, "x{a", 1, 2},
    {"a\\}", 0, "a}", 0, 2},
    // A newline ends the pattern.
    {"ab\ncd", 0, "xab", 1, 2},
    {"ab$\ncd", 0, "xab", 1, 2},
    // High bytes in texts and sets.
    {"caf.", 0, "un caf\xe9", 3, 4},
    {"[\xe9]", 0, "caf\xe9", 3, 1},
    {"[^a]", 0, "a\xe9", 1, 1},
    {"[^\xe9]", 0, "\xe9x", 1, 1},
    {"[^\xe9]", 0, "\xe9", none, 0},
    {"[a-\xe9]", 0, "\x01\xc0", 1, 1},
    {"[\xe0-\xff]*", 0, "\xe0\xff\xe9z", 0, 3},
    {"\xe9\\{2\\}", 0, "x\xe9\xe9\xe9", 1, 2},
    {"[^a]\\{2\\}", 0, "\xe9\xe9", 0, 2},
    // Ignoring case: pattern and text are both upper-cased (a..z only).
    {"abc", 1, "xABc", 1, 3},
    {"ABC", 1, "xabc", 1, 3},
    {"[a-c]x", 1, "BX", 0, 2},
    {"\\n", 1, "xnN", 1, 1}, // upper-cased first, so \n is the letter
    {"\\n", 1, "\n", none, 0},
    {"\xe9", 1, "\xc9", none, 0},
    {"\\(ab\\)\\1", 1, "aBAb", 0, 4},
    {"abc", 0, "xABc", none, 0},
    // Wildcard names and dates as the rest of the library writes them.
    {"^[^\\/:]*\\.cpp$", 1, "MAIN.CPP", 0, 8},
    {"^[^\\/:]*\\.cpp$", 1, "a\\b.cpp", none, 0},
    {"^x[0-9]\\{1,3\\}$", 1, "x12", 0, 3},
    {"^x[0-9]\\{1,3\\}$", 1, "x1234", none, 0},
    {"^[0-9]\\{1,\\}[^0-9][0-9]\\{1,\\}[^0-9][0-9]\\{1,\\}$", 0, "12.05.2026", 0, 10},
    {"^[0-9]\\{1,2\\}[^0-9][0-9]\\{1,2\\}[APap][mM]$", 0, "11:30pm", 0, 7},
    // An interval where it has no meaning is checked, then ignored.
    {"\\(a\\)\\{2\\}", 0, "xa", 1, 1},
    {"a\\{2\\}\\{3\\}", 0, "aaaa", 0, 2},
    {"\\(a\\)\\1\\{3\\}", 0, "aa", 0, 2},
};

TEST(RegExp, MatchesTableOfCases) {
    for (const MatchCase& c : matchCases) {
        SCOPED_TRACE(testing::Message() << "pattern '" << c.pattern << "' ignoreCase "
                                        << c.ignoreCase << " text '" << c.text << "'");
        RegExp re(c.pattern, c.ignoreCase);
        int found = re.match(c.text.c_str());
        // ASSERT leaves the whole test, so rows after a wrong result are not run; the EXPECT
        // checks below record a failure and go on.
        ASSERT_EQ(found, c.start != none ? 1 : 0);
        if (found) {
            EXPECT_EQ(re.FirstMatchingChar() - c.text.c_str(), c.start);
            EXPECT_EQ(re.MatchLen(), c.length);
            // The end pointer is one past the match: "a.c" in "xxabcxx" starts at offset 2 and
            // ends at 5.
            EXPECT_EQ(re.LastMatchingChar(), re.FirstMatchingChar() + c.length);
        }
    }
}

struct ErrorCase {
    // A string rather than a char pointer, because the long rows are built at run time by
    // repeat().
    std::string pattern;
    int code;
};

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Where several limits could be broken, a row fixes which one is reported: 5000 opening groups
// give 43, the tenth group, and not 50, lack of room. Room is counted in compiled bytes: 1000
// letters at two bytes each need 2000 and the end code, while 200 sets at 17 bytes need 3400. A
// count of 255 is refused with 11 because that byte stands for "no upper limit" in a program, so
// 254 is the highest.
const ErrorCase errorCases[] = {
    {"", 41},
    {"\n", 41},
    {"\nabc", 41},
    {"a\\{3,2\\}", 46},
    {"\\(a", 42},
    {"a\\)", 42},
    {"\\(\\(a\\)", 42},
    {"[abc", 49},
    {"[", 49},
    {"[]", 49},
    {"[^", 49},
    {"[a-", 49},
    {"[a\nb]", 49},
    {"[a-\n]", 49},
    {"\\1", 25},
    {"\\(a\\)\\2", 25},
    {"\\(\\(a\\)\\1\\)", 25}, // group 1 is still open at the reference
    {"\\(a\\1\\)", 25},
    {"a\\{256\\}", 11},
    {"a\\{255\\}", 11},
    {"a\\{1,255\\}", 11},
    {"a\\{99999999999999999999999\\}", 11},
    {"a\\{", 16},
    {"a\\{1", 16},
    {"a\\{1,", 16},
    {"a\\{x\\}", 16},
    {"a\\{1x\\}", 16},
    {"a\\{\\}", 16},
    {"a\\{,2\\}", 16},
    {"a\\{1\\", 45},
    {"a\\{1,\\", 45},
    {"a\\{1\\x", 45},
    {"a\\{1,2,3\\}", 44},
    {"\\", 36},
    {"a\\", 36},
    {"a\\\nb", 36},
    {repeat("\\(", 9) + "a" + repeat("\\)", 9) + "\\(", 43},
    {repeat("\\(", 10), 43},
    {repeat("a", 1000), 50},
    {repeat("a", 5000), 50},
    {repeat("[ab]", 200), 50},
    {repeat("[\xe9]", 100), 50},
    {repeat(".", 1998) + "[a]", 50},
    {repeat("\\(", 5000), 43},
    {repeat("\\)", 5000), 42},
    {repeat("[", 5000), 49},
    {repeat("a\\{1,2\\}", 1000), 50},
};

// A caller may stop a match that backtracks too long; one it lets go on
// ends as the plain match does.
TEST(RegExp, AMatchThatTheCallerStopsEndsAtOnce) {
    // Each star can match nothing, so the expression does match at the final b. Before that, from
    // each start among the letters, the ways to share them out over five stars fail at the c,
    // which makes the backtracking long enough for the caller to be asked.
    const std::string line = std::string(300, 'a') + "cb";
    RegExp re("a*a*a*a*a*b");
    int asked = 0;
    // The lambda captures nothing; its counter comes in through the pointer given as match()'s
    // third argument.
    auto stopAtOnce = [](void* count) {
        ++*static_cast<int*>(count);
        return false;
    };
    // -1 sets a stopped match apart from 0, which means that the text was searched without
    // success.
    EXPECT_EQ(re.match(line.c_str(), stopAtOnce, &asked), -1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(re.FirstMatchingChar(), nullptr);

    auto goOn = [](void* count) {
        ++*static_cast<int*>(count);
        return true;
    };
    // Forty letters keep the full backtracking short enough to let it run to its end.
    const std::string shorter = std::string(40, 'a') + "cb";
    asked = 0;
    // Three stars accept the same strings as five, any number of a's and then b, so this result
    // can serve as the expected one.
    RegExp plain("a*a*a*b");
    const int expected = plain.match(shorter.c_str());
    EXPECT_EQ(re.match(shorter.c_str(), goOn, &asked), expected);
    EXPECT_GT(asked, 0) << "asked while it backtracked";
    RegExp found("a*cb");
    EXPECT_EQ(found.match(line.c_str(), goOn, &asked), 1);
    // 300 letters and "cb", matched from offset 0.
    EXPECT_EQ(found.MatchLen(), 302);
    // The next plain match is not asked any more.
    asked = 0;
    // The counter has to stay at 0 although other expressions were matched with a callback just
    // before.
    EXPECT_EQ(plain.match(shorter.c_str()), expected);
    EXPECT_EQ(asked, 0);
}

TEST(RegExp, FailsToCompileWithItsErrorCode) {
    for (const ErrorCase& c : errorCases) {
        SCOPED_TRACE(testing::Message() << "pattern '" << c.pattern.substr(0, 60) << "'");
        // Without this, a code left by the previous row could pass for this row's own, as many
        // neighbouring rows expect the same one.
        RegExp::re_error = 0;
        RegExp re(c.pattern.c_str(), 0);
        EXPECT_EQ(RegExp::re_error, c.code);
        // A failed compile leaves an object that can still be called: it finds nothing, even in an
        // empty text, and has no positions.
        EXPECT_EQ(re.match(""), 0);
        EXPECT_EQ(re.match(c.pattern.c_str()), 0);
        EXPECT_EQ(re.MatchLen(), 0);
        EXPECT_EQ(re.FirstMatchingChar(), nullptr);
    }
}

TEST(RegExp, CompilesLongAndBoundaryPatterns) {
    // These sit just inside the limits that errorCases breaks: 999 letters, nine groups, a count
    // of 254. The set with 6000 members is no problem for the buffer, since a set takes a fixed
    // number of bytes however many characters it lists.
    const std::string ok[] = {
        repeat("a", 999),
        repeat("\\(", 9) + "a" + repeat("\\)", 9) + "\\9\\1",
        "a\\{254\\}",
        "a\\{0,254\\}",
        "a\\{254,\\}",
        "[" + repeat("abc", 2000) + "]",
        "*",
        "**",
        "\\{",
        "^*",
        "~",
        "$$",
        "[[]",
        "\\(\\)",
    };
    for (const std::string& p : ok) {
        SCOPED_TRACE(testing::Message() << "pattern '" << p.substr(0, 60) << "'");
        RegExp::re_error = 0;
        RegExp re(p.c_str(), 0);
        EXPECT_EQ(RegExp::re_error, 0);
        // The extra x makes the search move on from its first position for patterns that do not
        // match there.
        std::string text = "x" + p;
        re.match(text.c_str()); // any result, but no fault
    }
    const char* text = "a*b";
    RegExp star("*", 0);
    EXPECT_EQ(star.match(text), 1);
    // With nothing before it to repeat, the star stands for itself and is found at offset 1.
    EXPECT_EQ(star.FirstMatchingChar(), text + 1);
    RegExp dollars("$$", 0);
    EXPECT_EQ(dollars.match("a$"), 1);
    // Only a final $ is an anchor, so the first one is a plain character and the match is the
    // single "$" at the end.
    EXPECT_EQ(dollars.MatchLen(), 1);
}

TEST(RegExp, UnboundedIntervalGivesUpAfterItsSpan) {
    // "no upper limit" is a span of 20000 occurrences beyond the minimum.
    std::string text(30000, 'a');
    RegExp re("a\\{1,\\}", 0);
    ASSERT_EQ(re.match(text.c_str()), 1);
    // The minimum of 1 plus the span of 20000; the plain star below has no such span and takes the
    // 30000 letters.
    EXPECT_EQ(re.MatchLen(), 20001);
    RegExp star("a*", 0);
    ASSERT_EQ(star.match(text.c_str()), 1);
    EXPECT_EQ(star.MatchLen(), 30000);
}

struct ProgramCase {
    const char* pattern;
    // The expected bytes in full, including the closing 22.
    std::vector<unsigned char> program;
};

// Builds the 128-bit table of a set without high bytes: member m is bit m & 7 of byte m >> 3, so
// 'a' (97) is bit 1 of byte 12. Members must be below 128, or the write would leave the 16 bytes.
std::vector<unsigned char> set16(std::initializer_list<unsigned> members, bool negated = false) {
    std::vector<unsigned char> bits(16, 0);
    for (unsigned m : members)
        bits[m >> 3] |= 1u << (m & 7);
    // A negated set keeps its listed members here, and its opcode (40 instead of 12) turns the
    // meaning round. NUL is listed too, so that a negated set does not match the end of the text.
    if (negated)
        bits[0] |= 1;
    return bits;
}

std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds the 256-bit table used once a set holds a high byte: 0xE9 (233) is bit 1 of byte 29.
// Unlike in set16(), negation is done in the table itself and the opcode stays the same.
std::vector<unsigned char> wideE9(bool negated) {
    std::vector<unsigned char> bits(32, 0);
    bits[0xE9 >> 3] |= 1u << (0xE9 & 7);
    if (negated) {
        for (auto& b : bits)
            b ^= 0xFF;
        // Inverting has made NUL a member; it is taken out again so that the set cannot run over
        // the end of the text.
        bits[0] &= 0xFE;
    }
    return bits;
}

// In these rows a star adds 1 to the code of the item before it (4 to 5, 12 to 13, 36 to 37), and
// an interval adds 3 and appends its two counts (4 to 7, 40 to 43). Groups are numbered from 0 in
// the program, so \2 becomes 36, 1. "^ab" gives the same bytes as "ab": the anchor is not part of
// the program, which matters to anyone who runs a program through another object.
TEST(RegExp, CompilesToTheDocumentedCodes) {
    const ProgramCase cases[] = {
        {"ab", {4, 'a', 4, 'b', 22}},
        {"^ab", {4, 'a', 4, 'b', 22}},
        {"a*", {5, 'a', 22}},
        {".*$", {9, 20, 22}},
        {"a\\{2,3\\}", {7, 'a', 2, 3, 22}},
        {"a\\{2,\\}", {7, 'a', 2, 255, 22}},
        {"a\\{2\\}", {7, 'a', 2, 2, 22}},
        {".\\{0,1\\}", {11, 0, 1, 22}},
        {"a*\\{2\\}", {7, 'a', 2, 2, 22}},
        {"a\\{2\\}*", {7, 'a', 2, 2, 22}},
        {"a\\{2\\}\\{3\\}", {7, 'a', 2, 2, 22}},
        {"\\(a\\)\\{2\\}", {2, 0, 4, 'a', 24, 0, 22}},
        {"\\(a\\)\\1*", {2, 0, 4, 'a', 24, 0, 37, 0, 22}},
        {"\\(\\(a\\)\\)\\2", {2, 0, 2, 1, 4, 'a', 24, 1, 24, 0, 36, 1, 22}},
        {"\\n\\x", {4, '\n', 4, 'x', 22}},
        {"\\{a", {4, '{', 4, 'a', 22}},
        {"*", {4, '*', 22}},
        {"a$b", {4, 'a', 4, '$', 4, 'b', 22}},
        {"a\nb", {4, 'a', 22}},
        {"[a-c]", cat({{12}, set16({'a', 'b', 'c'}), {22}})},
        {"[c-a]", cat({{12}, set16({'a', 'c'}), {22}})},
        {"[a-]", cat({{12}, set16({'a', '-'}), {22}})},
        {"[]]*", cat({{13}, set16({']'}), {22}})},
        {"[^a]", cat({{40}, set16({'a'}, true), {22}})},
        {"[~a]\\{1,2\\}", cat({{43}, set16({'a'}, true), {1, 2, 22}})},
        {"[\xe9]", cat({{16}, wideE9(false), {22}})},
        {"[^\xe9]*", cat({{17}, wideE9(true), {22}})},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern '" << c.pattern << "'");
        char buffer[RegExp::workSize];
        RegExp re;
        char* end = re.compile(c.pattern, buffer, buffer + RegExp::workSize - 1, 0);
        ASSERT_NE(end, nullptr);
        // compile() returns the place after the end code, so the range includes the 22. Copying
        // into unsigned char lets set bytes above 127 compare equal to the expected values.
        std::vector<unsigned char> got(buffer, end);
        EXPECT_EQ(got, c.program);
    }
}

TEST(RegExp, CompileStopsAtTheEndCharacter) {
    char buffer[64];
    RegExp re;
    // The last argument is the character that ends the pattern; the other tests pass 0, the
    // string's own NUL.
    char* end = re.compile("ab/cd", buffer, buffer + 63, '/');
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(buffer, end),
              (std::vector<unsigned char>{4, 'a', 4, 'b', 22}));
    // An escaped end character is an ordinary one: the slash is compiled and the pattern goes on
    // to the next slash.
    end = re.compile("a\\/b/", buffer, buffer + 63, '/');
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(buffer, end),
              (std::vector<unsigned char>{4, 'a', 4, '/', 4, 'b', 22}));
}

TEST(RegExp, CompileNeverWritesPastItsLimit) {
    const char* patterns[] = {
        "abcdefghijklmnopqrstuvwxyz",
        "a\\{1,2\\}b\\{3\\}c*d\\{4,\\}",
        "[abc][^d][\xe9][^\xe9]x",
        "\\(a\\)\\(b\\)\\1\\2*",
        ".*.\\{2\\}$",
        "[a-z]\\{1,9\\}[\xe0-\xff]*",
    };
    for (const char* p : patterns) {
        // The range runs from no room to more than enough: the longest program here, the one with
        // four sets, takes 17 + 17 + 33 + 33 + 2 + 1 = 103 bytes.
        for (int limit = 0; limit < 120; ++limit) {
            SCOPED_TRACE(testing::Message() << "pattern '" << p << "' limit " << limit);
            unsigned char buffer[200];
            // The fill pattern reveals stray writes; even at the largest limit, 80 bytes behind it
            // are still watched.
            std::memset(buffer, 0xAA, sizeof buffer);
            RegExp re;
            char* b = reinterpret_cast<char*>(buffer);
            char* end = re.compile(p, b, b + limit, 0);
            // The byte at the limit itself may be written, so the check starts one after it.
            for (int i = limit + 1; i < 200; ++i)
                ASSERT_EQ(buffer[i], 0xAA) << "written at " << i;
            if (end) {
                EXPECT_LE(end, b + limit + 1);
            } else {
                // The patterns are valid, so lack of room is the one acceptable reason to fail.
                EXPECT_EQ(RegExp::re_error, 50);
            }
        }
    }
}

TEST(RegExp, CompilesExactlyUpToTheWorkBuffer) {
    // 999 characters take 1998 bytes and the end code the 1999th: the most
    // that fits before the limit.
    RegExp fits(repeat("a", 999).c_str(), 0);
    std::string text = "x" + repeat("a", 999);
    EXPECT_EQ(fits.match(text.c_str()), 1);
    EXPECT_EQ(fits.MatchLen(), 999);
    RegExp::re_error = 0;
    RegExp tooBig(repeat("a", 1000).c_str(), 0);
    EXPECT_EQ(RegExp::re_error, 50);
}

TEST(RegExp, NewExpressionHasNoMatch) {
    RegExp empty;
    EXPECT_EQ(empty.match("abc"), 0);
    EXPECT_EQ(empty.MatchLen(), 0);
    EXPECT_EQ(empty.FirstMatchingChar(), nullptr);
    EXPECT_EQ(empty.LastMatchingChar(), nullptr);
    // Compiling alone sets no positions; they appear with a match.
    RegExp re("b", 0);
    EXPECT_EQ(re.MatchLen(), 0);
    EXPECT_EQ(re.FirstMatchingChar(), nullptr);
}

// The code works like errno: a failure sets it and a success does not clear it, so it tells about
// a given compile only if it was reset before.
TEST(RegExp, SuccessfulCompileKeepsTheLastError) {
    RegExp bad("\\(", 0);
    ASSERT_EQ(RegExp::re_error, 42);
    RegExp good("abc", 0);
    EXPECT_EQ(RegExp::re_error, 42);
}

TEST(RegExp, IgnoringCasePositionsPointIntoCallersText) {
    RegExp re("needle", 1);
    for (size_t size : {std::size_t(20), std::size_t(200000)}) {
        std::string text(size, 'x');
        text.replace(size - 10, 6, "NeEdLe");
        ASSERT_EQ(re.match(text.c_str()), 1);
        // With 20 characters the word is at offset 10 and ends at 16, which is size - 4. If
        // matching works on an upper-cased copy, its positions still have to be carried back to
        // this text.
        EXPECT_EQ(re.FirstMatchingChar(), text.c_str() + size - 10);
        EXPECT_EQ(re.LastMatchingChar(), text.c_str() + size - 4);
        EXPECT_EQ(text.substr(size - 10, 6), "NeEdLe"); // the caller's text is not changed
    }
}

// Equality here means that the text contains a match, not that the whole text matches: "b.d"
// equals "abcd" through its "bcd".
TEST(RegExp, OperatorsCompareAsMatch) {
    RegExp re("b.d", 0);
    EXPECT_EQ(re == "abcd", 1);
    EXPECT_EQ(re != "abcd", 0);
    EXPECT_EQ(re == "abd", 0);
    EXPECT_EQ(re != "abd", 1);
}

TEST(RegExp, CopyHasSameProgramAndFreshPositions) {
    RegExp* original = new RegExp("^AB*c", 1);
    ASSERT_EQ(original->match("abbbc"), 1);
    RegExp copy(*original);
    EXPECT_EQ(copy.FirstMatchingChar(), nullptr);
    EXPECT_EQ(copy.MatchLen(), 0);
    delete original; // the copy owns its own program
    EXPECT_EQ(copy.match("ABBC"), 1);
    EXPECT_EQ(copy.MatchLen(), 4);
    EXPECT_EQ(copy.match("xabc"), 0); // still anchored

    RegExp wide("[^\xe9]\\{2\\}\\(x\\)\\1*$", 0);
    RegExp wideCopy(wide);
    // Offset 0 is the excluded byte, so the match starts at 1: "zz" for the set, one x for the
    // group and two more for the repeated reference, 5 in all. The copy thus needs the wide set,
    // the group and the end anchor intact.
    EXPECT_EQ(wideCopy.match("\xe9zzxxx"), 1);
    EXPECT_EQ(wideCopy.MatchLen(), 5);

    // Copying an expression that failed to compile is allowed and gives another that matches
    // nothing. The name hides the constant none in this test.
    RegExp none("\\(", 0);
    RegExp noneCopy(none);
    EXPECT_EQ(noneCopy.match("("), 0);
}

TEST(RegExp, AssignmentCopiesProgramAndKeepsPositions) {
    const char* text = "xxabc";
    RegExp target("abc", 0);
    ASSERT_EQ(target.match(text), 1);
    RegExp source("^q", 1);
    // Program and flags are replaced but positions are not, so until the next match they still
    // describe the old pattern's hit in the old text.
    target = source;
    EXPECT_EQ(target.FirstMatchingChar(), text + 2); // left as they were
    EXPECT_EQ(target.MatchLen(), 3);
    EXPECT_EQ(target.match("Qx"), 1); // source's flags came along
    // Fails because the anchor was copied as well as the case flag.
    EXPECT_EQ(target.match("xq"), 0);

    target = target; // self-assignment changes nothing
    EXPECT_EQ(target.match("qq"), 1);

    RegExp empty;
    target = empty;
    EXPECT_EQ(target.match("q"), 0);
}

TEST(RegExp, AssigningTextCompilesCaseSensitively) {
    RegExp re("abc", 1);
    ASSERT_EQ(re.match("ABC"), 1);
    // Assigning text drops the ignore-case flag given to the constructor, so the same pattern no
    // longer finds "ABC".
    re = "abc";
    EXPECT_EQ(re.match("ABC"), 0);
    EXPECT_EQ(re.match("abc"), 1);
    re = "^x";
    EXPECT_EQ(re.match("ax"), 0);
    // A failed assignment does not keep the earlier expression: the object matches nothing
    // afterwards.
    re = "a\\{3,2\\}";
    EXPECT_EQ(RegExp::re_error, 46);
    EXPECT_EQ(re.match("aaa"), 0);
}

// advance() tries the program at the given position only, while step() searches forward from it.
// So advance() fails on the leading a and succeeds one character later, and step() gets to the
// same match by itself. The program lives in the caller's buffer, which must stay valid during the
// calls.
TEST(RegExp, StepAndAdvanceWorkOnCallersProgram) {
    char program[RegExp::workSize];
    RegExp re;
    ASSERT_NE(re.compile("b\\(c*\\)d", program, program + RegExp::workSize - 1, 0), nullptr);
    const char* text = "abccd";
    EXPECT_EQ(re.advance(text, program), 0);
    EXPECT_EQ(re.advance(text + 1, program), 1);
    EXPECT_EQ(re.LastMatchingChar(), text + 5);
    EXPECT_EQ(re.step(text, program), 1);
    EXPECT_EQ(re.FirstMatchingChar(), text + 1);
    EXPECT_EQ(re.MatchLen(), 4);
    // The group may be empty, as c* accepts no c at all.
    EXPECT_EQ(re.step("abd", program), 1);
    EXPECT_EQ(re.step("acd", program), 0);
}

// Each thread matches its own expression with back-references; the group
// positions are per thread, so neither ever sees the other's text.
TEST(RegExp, TwoThreadsNeverCorruptEachOthersMatches) {
    std::atomic<int> ready{0};
    // badPattern is the error code to expect, not a pattern. Each thread gets its own failure
    // counter, so plain ints are enough: they are read after both joins.
    auto worker = [&ready](const char* pattern, const char* text, int start, int length,
                           int badPattern, int* failures) {
        RegExp re(pattern, 0);
        ++ready;
        while (ready < 2) // start together, so that the loops overlap
            ;
        for (int i = 0; i < 200000; ++i) {
            if (re.match(text) != 1 || re.FirstMatchingChar() - text != start ||
                re.MatchLen() != length)
                ++*failures;
            // The two threads provoke different codes, 42 and 49. If re_error were shared between
            // threads, one would at times read the other's code and count a failure.
            RegExp bad(badPattern == 42 ? "\\(" : "[", 0);
            if (RegExp::re_error != badPattern)
                ++*failures;
        }
    };
    int failuresA = 0;
    int failuresB = 0;
    // Must outlive thread a, which holds a pointer into it. The group takes 20 letters, then come
    // b and the same 20 again, hence the length of 41.
    const std::string textA = std::string(20, 'a') + "b" + std::string(20, 'a');
    std::thread a(worker, "\\(a*\\)b\\1$", textA.c_str(), 0, 41, 42, &failuresA);
    // Four z's come first, then twice five x's and a y: offset 4, length 12.
    std::thread b(worker, "\\(x*\\)\\(y\\)\\1\\2", "zzzzxxxxxyxxxxxyzzzz", 4, 12, 49, &failuresB);
    a.join();
    b.join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
}

} // namespace
