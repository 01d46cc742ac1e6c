#include "strchri.h"
#include "strrchri.h"
#include "strsrch.h"
#include "strstri.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

const long none = -1;

long offsetOf(const char* found, const std::string& text) {
    return found ? found - text.c_str() : none;
}

struct SearchCase {
    std::string pattern;
    unsigned long ignoreCase;
    std::string text;
    long offset;
};

const SearchCase searchCases[] = {
    {"abc", 0, "xxabcxx", 2},
    {"abc", 0, "axc", none},
    {"abcd", 0, "abxd", none},
    {"ABC", 0, "abc", none},
    {"ABC", 1, "xabcx", 1},
    {"abc", 1, "xABCx", 1},
    {"abc", 0, "abc", 0},
    {"abc", 0, "xxxabc", 3},
    {"abc", 0, "ab", none},
    {"abc", 0, "", none},
    {"aab", 0, "aaab", 1},
    {"abab", 0, "abaabababab", 3},
    {"aXa", 0, "aaXaXa", 1},
    {"ana", 0, "bananas", 1},
    {"needle", 1, "a haystack with a NeEdLe", 18},
    {"q", 1, "Quit", 0},
    {"q", 0, "Quit", none},
    {"Q", 0, "Quit", 0},
    {"t", 0, "Quit", 3},
    {"", 0, "abc", none},
    {"", 1, "abc", none},
    {"", 0, "", none},
    // Bytes of 128 and more, last in the pattern and in the text.
    {"caf\xe9", 0, "un caf\xe9 noir", 3},
    {"caf\xe9", 1, "UN CAF\xe9", 3},
    {"caf\xe9", 0, "un cafe noir", none},
    {"caf\xe9", 0, "un caf", none},
    {"\xe9t\xe9", 0, "l'\xe9t\xe9", 2},
    {"\xff\xfe", 0, "\xfe\xff\xff\xfe", 2},
    {"\xfe\xff", 1, "\xff\xfe\xff", 1},
    {"\x80", 0, "abc\x80", 3},
    {"\x80", 1, "abc\x7f", none},
    {"a\xe9", 0, "xa\xe9", 1},
    // Folding is a..z only: no locale, no neighbouring punctuation.
    {"\xe9", 1, "\xc9", none},
    {"caf\xe9", 1, "CAF\xc9", none},
    {"x{", 1, "X[", none},
    {"@a", 1, "`A", none},
    {"[]", 1, "{}", none},
    {"_z", 1, "_Z", 0},
};

TEST(SearchExpression, FindsTableOfCases) {
    for (const SearchCase& c : searchCases) {
        SCOPED_TRACE(testing::Message() << "pattern '" << c.pattern << "' ignoreCase "
                                        << c.ignoreCase << " text '" << c.text << "'");
        SearchExpression e(c.pattern.c_str(), c.ignoreCase);
        EXPECT_EQ(offsetOf(strsrch(c.text.c_str(), e), c.text), c.offset);
    }
}

TEST(SearchExpression, FindsPatternEndingInHighByte) {
    // The byte under the pattern's end indexes the skip table: taken as a
    // signed char it would read before the table.
    std::string text(5000, '\xf0');
    text += "\xe4\xf6\xfc";
    for (unsigned long ignoreCase : {0ul, 1ul}) {
        SearchExpression e("\xe4\xf6\xfc", ignoreCase);
        EXPECT_EQ(offsetOf(strsrch(text.c_str(), e), text), 5000);
        EXPECT_EQ(strsrch(text.substr(0, 5002).c_str(), e), nullptr);
    }
}

TEST(MemSearch, FindsTheCasesOfStrsrchWithinItsLength) {
    for (const SearchCase& c : searchCases) {
        SCOPED_TRACE(testing::Message() << "pattern '" << c.pattern << "' ignoreCase "
                                        << c.ignoreCase << " text '" << c.text << "'");
        SearchExpression e(c.pattern.c_str(), c.ignoreCase);
        EXPECT_EQ(offsetOf(memsrch(c.text.data(), c.text.size(), e), c.text), c.offset);
        // A match that would end one byte past the block is not looked at.
        if (c.offset != none) {
            EXPECT_EQ(memsrch(c.text.data(), c.offset + c.pattern.size() - 1, e), nullptr);
        }
    }
}

TEST(MemSearch, SearchesLinesEndedByNulsInOneCall) {
    const std::string block("first\0second line\0the NEEDLE\0needle", 35);
    for (unsigned long ignoreCase : {0ul, 1ul}) {
        SearchExpression e("needle", ignoreCase);
        EXPECT_EQ(offsetOf(memsrch(block.data(), block.size(), e), block), ignoreCase ? 22 : 29);
    }
    // Never across a NUL: "line the" is not in the block.
    SearchExpression across("line the", 0);
    EXPECT_EQ(memsrch(block.data(), block.size(), across), nullptr);
    SearchExpression one("E", 1);
    EXPECT_EQ(offsetOf(memsrch(block.data(), block.size(), one), block), 7);
}

// Reference: the leftmost position where every byte agrees (after folding
// a..z when asked).
long naiveSearch(const std::string& text, const std::string& pattern, bool ignoreCase) {
    auto fold = [ignoreCase](unsigned char c) {
        return ignoreCase && c >= 'a' && c <= 'z' ? c - 32 : c;
    };
    if (pattern.empty() || pattern.size() > text.size())
        return none;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < pattern.size() && fold(text[i + k]) == fold(pattern[k]))
            ++k;
        if (k == pattern.size())
            return static_cast<long>(i);
    }
    return none;
}

TEST(SearchExpression, AgreesWithByteByByteSearch) {
    // A small alphabet with letters of both cases, high bytes and
    // punctuation bytes 32 apart makes partial matches and
    // repeated characters common.
    const char alphabet[] = {'a', 'A', 'b', 'B', '\xe9', '\xc9', '\xff', '[', '{', '@', '`'};
    std::mt19937 random(12345);
    auto pick = [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += alphabet[random() % sizeof alphabet];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text = pick(random() % 40);
        std::string pattern = pick(1 + random() % 5);
        for (unsigned long ignoreCase : {0ul, 1ul}) {
            SearchExpression e(pattern.c_str(), ignoreCase);
            long got = offsetOf(strsrch(text.c_str(), e), text);
            ASSERT_EQ(got, naiveSearch(text, pattern, ignoreCase))
                << "pattern '" << pattern << "' text '" << text << "' ignoreCase " << ignoreCase;
            // The same text with NULs between its lines, searched whole.
            std::string block = text;
            for (char& c : block)
                if (random() % 8 == 0)
                    c = 0;
            got = offsetOf(memsrch(block.data(), block.size(), e), block);
            ASSERT_EQ(got, naiveSearch(block, pattern, ignoreCase))
                << "pattern '" << pattern << "' block of " << block.size() << " ignoreCase "
                << ignoreCase;
        }
    }
}

// The search of a block tests sixteen places at a time for the pattern's
// first and last bytes: patterns of every length up to past that width, at
// every place of blocks of lengths around it, with those bytes common around
// it, in both cases and beside the bytes one case bit away ("@", "`").
TEST(MemSearch, SearchOfABlockAgreesWithByteByByteSearch) {
    std::mt19937 random(54321);
    const char alphabet[] = "aAbB@`\xe9\xc9";
    for (int round = 0; round < 6000; ++round) {
        const size_t size = random() % 80;
        const size_t patternSize = 2 + random() % 20;
        std::string pattern;
        for (size_t k = 0; k < patternSize; ++k)
            pattern += alphabet[random() % (sizeof alphabet - 1)];
        std::string block;
        for (size_t k = 0; k < size; ++k)
            block += random() % 9 == 0 ? '\0' : alphabet[random() % (sizeof alphabet - 1)];
        // Half of the blocks hold the pattern somewhere, also at their very
        // end, as the last place a match may start.
        if (random() % 2 && pattern.size() <= block.size()) {
            const size_t at = random() % 3 == 0 ? block.size() - pattern.size()
                                                : random() % (block.size() - pattern.size() + 1);
            block.replace(at, pattern.size(), pattern);
        }
        const unsigned long ignoreCase = random() % 2;
        SearchExpression e(pattern.c_str(), ignoreCase);
        ASSERT_EQ(offsetOf(memsrch(block.data(), block.size(), e), block),
                  naiveSearch(block, pattern, ignoreCase != 0))
            << "pattern of " << pattern.size() << " in a block of " << block.size()
            << ", ignoreCase " << ignoreCase;
    }
}

TEST(SearchExpression, CopiesSearchAlike) {
    SearchExpression* original = new SearchExpression("Word", 1);
    SearchExpression copy(*original);
    SearchExpression assigned("other", 0);
    assigned = *original;
    delete original; // copies own their own pattern
    std::string text = "a WORD here";
    EXPECT_EQ(offsetOf(strsrch(text.c_str(), copy), text), 2);
    EXPECT_EQ(offsetOf(strsrch(text.c_str(), assigned), text), 2);
    assigned = assigned;
    EXPECT_EQ(offsetOf(strsrch(text.c_str(), assigned), text), 2);
}

struct StrstriCase {
    std::string text;
    std::string pattern;
    long offset;
};

TEST(Strstri, FindsIgnoringCase) {
    const StrstriCase cases[] = {
        {"xaaab", "aab", 2},    {"abc", "", 0},        {"", "", 0},         {"", "a", none},
        {"xxABC", "abc", 2},    {"xxabc", "ABC", 2},   {"ab", "abc", none}, {"abab", "bab", 1},
        {"\xc9", "\xe9", none}, {"a\xe9", "A\xe9", 0}, {"X[", "x{", none},  {"aaa", "aaaa", none},
    };
    for (const StrstriCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern '" << c.pattern << "' text '" << c.text << "'");
        EXPECT_EQ(offsetOf(strstri(c.text.c_str(), c.pattern.c_str()), c.text), c.offset);
    }
}

struct CharCase {
    std::string text;
    int c;
    long first;
    long last;
};

TEST(Strchri, FindsFirstAndLastIgnoringCase) {
    const CharCase cases[] = {
        {"aBc", 'b', 1, 1},
        {"aBc", 'B', 1, 1},
        {"abca", 'A', 0, 3},
        {"abc", 'x', none, none},
        {"abc", 0, 3, 3},
        {"", 0, 0, 0},
        {"", 'a', none, none},
        {"1a1", '1', 0, 2},
        {"a\xe9\xe9", 0xe9, 1, 2},
        {"a\xe9\xe9", static_cast<char>(0xe9), 1, 2}, // a negative char value
        {"\xc9", 0xe9, none, none},
        {"[{", '{', 1, 1},
        {"[{", '[', 0, 0},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "char " << c.c << " text '" << c.text << "'");
        EXPECT_EQ(offsetOf(strchri(c.text.c_str(), c.c), c.text), c.first);
        EXPECT_EQ(offsetOf(strrchri(c.text.c_str(), c.c), c.text), c.last);
    }
}

} // namespace
