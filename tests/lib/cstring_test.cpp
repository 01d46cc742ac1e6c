/*
 * Runs CString and SubCString through small cases and compares the text, the length and at times
 * the address that come back. A CString keeps a length beside its NUL-terminated text, and the two
 * can disagree once a NUL is stored inside, so many checks look at both. Positions count from 1 in
 * indexing, searching and cutting, and a search answers 0 when nothing is found. A SubCString
 * takes its value from a host string when it is built, and writes into that host when it is
 * assigned to. Each test builds its own strings, so none depends on another having run.
 */
#include "cstring.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// The copy ends at the first NUL, so comparing through this helper says nothing about characters
// counted by length() after it.
std::string str(const CString& s) {
    return std::string(static_cast<const char*>(s));
}

TEST(CString, EmptyStringsShareOneStaticText) {
    CString a;
    CString b(static_cast<const char*>(nullptr));
    EXPECT_EQ(a.length(), 0);
    EXPECT_EQ(b.length(), 0);
    ASSERT_NE(static_cast<const char*>(a), nullptr);
    EXPECT_STREQ(a, "");
    // These are addresses, not texts: a default string and one made from a null pointer must point
    // at the very same characters.
    EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));
    // A copy of an empty string owns its own text, so destroying either is safe.
    {
        CString c(a);
        CString d;
        d = a;
        EXPECT_EQ(c.length(), 0);
        EXPECT_STREQ(d, "");
    }
    EXPECT_STREQ(a, "");
}

TEST(CString, RepeatedCharacterAndBlanks) {
    EXPECT_STREQ(CString('x', 3), "xxx");
    EXPECT_EQ(CString('x', 3).length(), 3);
    EXPECT_STREQ(CString(3), "   ");
    EXPECT_EQ(CString(0).length(), 0);
    EXPECT_STREQ(CString(0), "");
    // A negative count gives the empty string rather than a huge allocation.
    EXPECT_EQ(CString('x', -5).length(), 0);
    EXPECT_EQ(CString(-1).length(), 0);
}

// The copy constructor takes over the stored length, while assignment counts up to the first NUL.
// Index 2 is the second character, so the text becomes 'a', NUL, 'a', 'a': the copy still has
// length 4, the assigned string has 1.
TEST(CString, CopyKeepsLengthAssignmentRecountsIt) {
    CString withNul('a', 4);
    withNul[2] = '\0';
    ASSERT_EQ(withNul.length(), 4);

    CString copied(withNul);
    EXPECT_EQ(copied.length(), 4);
    EXPECT_STREQ(copied, "a");

    CString assigned;
    assigned = withNul;
    EXPECT_EQ(assigned.length(), 1);
    // copyOf and the constructor from a character pointer both count to the NUL too, so of these
    // ways to duplicate a string only the copy constructor keeps the 4.
    EXPECT_EQ(copyOf(withNul).length(), 1);
    EXPECT_EQ(CString(static_cast<const char*>(withNul)).length(), 1);
}

// A move takes the text itself and leaves the source empty; a move
// assignment counts the length as a copy does, and moving into itself
// keeps the text.
TEST(CString, MovesTakeTheTextAndLeaveTheSourceEmpty) {
    CString withNul('a', 4);
    withNul[2] = '\0';
    // The address is noted before the move; finding it again in the target shows that the
    // characters were handed over and not copied.
    const char* text = withNul;
    CString moved(std::move(withNul));
    EXPECT_EQ(static_cast<const char*>(moved), text);
    EXPECT_EQ(moved.length(), 4);
    // Reading a moved-from string is intended here: CString defines that state as empty, with a
    // readable "" behind it.
    EXPECT_EQ(withNul.length(), 0);
    EXPECT_STREQ(withNul, "");

    CString assigned("old text");
    assigned = std::move(moved);
    EXPECT_EQ(static_cast<const char*>(assigned), text);
    // The buffer is the same one, but its length is counted anew: the 4 that the move constructor
    // kept drops to 1 at the inner NUL.
    EXPECT_EQ(assigned.length(), 1);
    EXPECT_EQ(moved.length(), 0);
    // Both moved-from strings are usable and can be given texts again.
    moved = "again";
    withNul = moved;
    EXPECT_STREQ(withNul, "again");

    CString& alias = assigned;
    // Source and target are one object. An assignment that released its own text before taking the
    // source's would lose the "a".
    assigned = std::move(alias);
    EXPECT_STREQ(assigned, "a");
    CString empty;
    assigned = std::move(empty);
    EXPECT_STREQ(assigned, "");
}

TEST(CString, AssignmentFromOwnTextAndSelf) {
    CString s("hello world");
    // The source points into the string's own buffer, at the 'w' six characters in. The new text
    // must therefore be copied before the old buffer is released or overwritten.
    s = static_cast<const char*>(s) + 6;
    EXPECT_STREQ(s, "world");
    EXPECT_EQ(s.length(), 5);

    CString& alias = s;
    s = alias;
    EXPECT_STREQ(s, "world");

    s = "";
    EXPECT_EQ(s.length(), 0);
    EXPECT_STREQ(s, "");
}

// Valid indexes run from 1 to length() + 1, the last one being the terminator: for "abc" that is
// s[4]. The const string answers by the same rule.
TEST(CString, IndexIsOneBasedAndReadsTerminator) {
    CString s("abc");
    EXPECT_EQ(s[1], 'a');
    EXPECT_EQ(s[3], 'c');
    EXPECT_EQ(s[4], '\0');
    s[2] = 'X';
    EXPECT_STREQ(s, "aXc");
    const CString one("/");
    EXPECT_EQ(one[2], '\0');
}

// One text and the expected first (pos) and last (posr) place of a character in it, counted from
// 1, with 0 for not found.
struct CharSearch {
    const char* text;
    char sought;
    int pos, posr;
};

TEST(CString, SearchesForCharacter) {
    // Searching for NUL finds the terminator, one past the last character, hence 4 in "abc"; an
    // empty text gives 0 even so. The \xE9 rows need a byte above 127 to match itself, whether
    // char is signed or not.
    const CharSearch cases[] = {
        {"abc", 'z', 0, 0}, {"abc", 'b', 2, 2}, {"abca", 'a', 1, 4}, {"abc", '\0', 4, 4},
        {"", 'a', 0, 0},    {"", '\0', 0, 0},   {"abc", 'A', 0, 0},  {"a\xE9z", '\xE9', 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' char " + std::to_string(c.sought));
        CString s(c.text);
        EXPECT_EQ(s.pos(c.sought), c.pos);
        EXPECT_EQ(s.posr(c.sought), c.posr);
        // posi and posir are held to the same answers as pos and posr, case included: 'A' in "abc"
        // gives 0 from all four.
        EXPECT_EQ(s.posi(c.sought), c.pos);
        EXPECT_EQ(s.posir(c.sought), c.posr);
    }
}

TEST(CString, SearchesForText) {
    const struct {
        const char* text;
        const char* sought;
        int pos;
    } cases[] = {
        {"abca", "ca", 3},  {"abc", "", 1},    {"", "", 0},        {"", "a", 0},
        {"abc", "abcd", 0}, {"abc", "ABC", 0}, {"aaab", "aab", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' seek '" + c.sought + "'");
        CString s(c.text);
        EXPECT_EQ(s.pos(c.sought), c.pos);
        EXPECT_EQ(s.posi(c.sought), c.pos);
    }
}

// The order is by unsigned byte: "\x80" is 128 and sorts after 'a' (97), though as a signed char
// it would be -128 and sort before it. A text that is the beginning of another sorts first.
TEST(CString, ComparesLikeStrcmpOnUnsignedBytes) {
    const struct {
        const char* left;
        const char* right;
        int sign;
    } cases[] = {
        {"B", "a", -1}, {"abc", "abcd", -1}, {"abc", "abc", 0},
        {"", "", 0},    {"\x80", "a", 1},    {"b", "abc", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        CString l(c.left), r(c.right);
        EXPECT_EQ(l == r, c.sign == 0);
        EXPECT_EQ(l != r, c.sign != 0);
        EXPECT_EQ(l < r, c.sign < 0);
        EXPECT_EQ(l > r, c.sign > 0);
        EXPECT_EQ(l <= r, c.sign <= 0);
        EXPECT_EQ(l >= r, c.sign >= 0);
        // The same six operators again with a plain character pointer on the right; both forms
        // must agree.
        EXPECT_EQ(l == c.right, c.sign == 0);
        EXPECT_EQ(l != c.right, c.sign != 0);
        EXPECT_EQ(l < c.right, c.sign < 0);
        EXPECT_EQ(l > c.right, c.sign > 0);
        EXPECT_EQ(l <= c.right, c.sign <= 0);
        EXPECT_EQ(l >= c.right, c.sign >= 0);
    }
    // Results are exactly 1 or 0.
    EXPECT_EQ(CString("a") < CString("b"), 1);
    EXPECT_EQ(CString("a") > "b", 0);
}

TEST(CString, Concatenation) {
    CString ab("ab");
    CString abc = ab + 'c';
    EXPECT_STREQ(abc, "abc");
    EXPECT_EQ(abc.length(), 3);
    EXPECT_STREQ(ab, "ab");

    EXPECT_STREQ(CString("x") + "", "x");
    EXPECT_STREQ(CString("x") + CString(), "x");
    EXPECT_STREQ(CString() + CString(), "");
    EXPECT_STREQ(ab + CString("cd"), "abcd");
    EXPECT_EQ((ab + CString("cd")).length(), 4);
    EXPECT_STREQ(ab + "cd", "abcd");
    // With a plain text on the left the operator can't be a member of CString, so this form needs
    // its own function.
    EXPECT_STREQ("<" + ab, "<ab");
    EXPECT_EQ(("<" + ab).length(), 3);
    EXPECT_STREQ("" + CString(), "");
}

// The appended NUL is counted although it can't be seen in the text: 2 + 1 = 3, while reading
// still stops after "ab".
TEST(CString, AppendingNulCountsInLength) {
    CString s = CString("ab") + '\0';
    EXPECT_EQ(s.length(), 3);
    EXPECT_STREQ(s, "ab");
}

TEST(CString, CaseFoldingIsAsciiOnly) {
    EXPECT_STREQ(upperCase("aBc1-"), "ABC1-");
    EXPECT_STREQ(lowerCase("aBc1-"), "abc1-");
    // Bytes above 127 (Latin-1 letters, UTF-8 sequences) pass unchanged.
    EXPECT_STREQ(upperCase("\xE9\xC3\xA9z"), "\xE9\xC3\xA9Z");
    EXPECT_STREQ(lowerCase("\xC9\xC3\x89Z"), "\xC9\xC3\x89z");
    // These are the neighbours of the letter ranges: '`' and '{' lie just outside a-z, '@' and '['
    // just outside A-Z. A range test that is off by one would change one of them.
    EXPECT_STREQ(upperCase("`az{@AZ["), "`AZ{@AZ[");
    EXPECT_STREQ(lowerCase("`az{@AZ["), "`az{@az[");
    EXPECT_STREQ(upperCase(CString()), "");
}

// leftTrim cuts at the last blank and drops it with all that follows: "a b c" gives "a b", and
// "abc  " loses one blank only. rightTrim removes the whole run of blanks at the front and leaves
// the end alone. A tab is not a blank for either, and a text of blanks loses one by leftTrim, all
// by rightTrim.
TEST(CString, TrimsWorkAtTheEndsTheirNamesDoNot) {
    const struct {
        const char* text;
        const char* left;
        const char* right;
    } cases[] = {
        {"a b c", "a b", "a b c"},
        {"abc", "abc", "abc"},
        {"abc ", "abc", "abc "},
        {"abc  ", "abc ", "abc  "},
        {"  a b ", "  a b", "a b "},
        {"   ", "  ", ""},
        {"", "", ""},
        {"\tx", "\tx", "\tx"},
        {" ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        CString l = leftTrim(c.text);
        CString r = rightTrim(c.text);
        EXPECT_STREQ(l, c.left);
        EXPECT_EQ(l.length(), static_cast<int>(std::strlen(c.left)));
        EXPECT_STREQ(r, c.right);
        EXPECT_EQ(r.length(), static_cast<int>(std::strlen(c.right)));
    }
}

TEST(CString, SformatFormats) {
    EXPECT_STREQ(sformat("%d-%s", 5, "x"), "5-x");
    EXPECT_EQ(sformat("%s", "").length(), 0);
    EXPECT_STREQ(sformat("%i%%", -12), "-12%");
}

TEST(CString, SformatKeepsTextsLongerThanItsWorkBuffer) {
    // The sizes lie on both sides of 2048, and the brackets add two: 2046 gives a text of exactly
    // 2048 characters, 2047 one of 2049. The 'E' in last place makes a text cut near its end
    // differ from the expected one.
    for (size_t size : {2046u, 2047u, 2048u, 2049u, 10000u, 100000u}) {
        SCOPED_TRACE(size);
        std::string big(size, 'q');
        big[size - 1] = 'E';
        CString s = sformat("<%s>", big.c_str());
        ASSERT_EQ(s.length(), static_cast<int>(size + 2));
        EXPECT_EQ(str(s), "<" + big + ">");
    }
}

// A cut of count characters from position start of host, and the value expected after clipping.
struct View {
    const char* host;
    int start, count;
    const char* value;
};

TEST(SubCString, CutsWithinHost) {
    // The count is clipped to what is left of the host: from 3 for 100 gives the four characters
    // "cdef". A start outside the text, 0 included, gives an empty value and is not moved inside.
    // With INT_MAX the sum of start and count would overflow an int, so the clipping must not rely
    // on that sum.
    const View cases[] = {
        {"abcdef", 2, 3, "bcd"}, {"abcdef", 3, 100, "cdef"},
        {"abcdef", 7, 2, ""},    {"abcdef", 6, 1, "f"},
        {"abcdef", 1, 0, ""},    {"abcdef", 2, -3, ""},
        {"", 1, 5, ""},          {"abcdef", 1, 6, "abcdef"},
        {"abcdef", 0, 3, ""},    {"abcdef", 2, INT_MAX, "bcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " from " + std::to_string(c.start) + " for " +
                     std::to_string(c.count));
        CString host(c.host);
        SubCString view(host, c.start, c.count);
        const CString& value = view;
        EXPECT_STREQ(value, c.value);
        EXPECT_EQ(value.length(), static_cast<int>(std::strlen(c.value)));
    }
}

// The value stays "bcd" whatever happens to the host later, even when the view itself writes
// there. Only writing uses the host's present text: "XY" goes over positions 2 and 3 of "zzzzzz".
TEST(SubCString, ValueIsASnapshot) {
    CString host("abcdef");
    SubCString view(host, 2, 3);
    host = "zzzzzz";
    EXPECT_STREQ(static_cast<const CString&>(view), "bcd");
    view = CString("XY");
    EXPECT_STREQ(host, "zXYzzz");
    EXPECT_STREQ(static_cast<const CString&>(view), "bcd");
}

// A range of the host "abcdef", the text assigned to it, and the host expected afterwards.
struct Write {
    int start, count;
    const char* text;
    const char* host;
};

TEST(SubCString, WritesOverRangeWithoutChangingHostLength) {
    // The number of characters written is the smallest of the count, the new text's length and the
    // room left in the host. "XY" into a range of three leaves the 'd' standing, "WXYZ" loses its
    // 'Z', and "123" from position 5 has room for two.
    const Write cases[] = {
        {2, 3, "XY", "aXYdef"}, {2, 3, "WXYZ", "aWXYef"},         {5, 10, "123", "abcd12"},
        {6, 1, "!", "abcde!"},  {7, 2, "no", "abcdef"},           {1, 6, "", "abcdef"},
        {2, -1, "X", "abcdef"}, {1, 100, "0123456789", "012345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count) + " " + c.text);
        CString host("abcdef");
        SubCString view(host, c.start, c.count);
        CString& result = (view = CString(c.text));
        // Assigning to a view returns the host string, not the view.
        EXPECT_EQ(&result, &host);
        EXPECT_STREQ(host, c.host);
        EXPECT_EQ(host.length(), 6);
    }
}

TEST(SubCString, WithoutHostIsEmptyAndWritesNowhere) {
    SubCString view;
    EXPECT_STREQ(static_cast<const CString&>(view), "");
    CString& result = (view = CString("abc"));
    EXPECT_STREQ(result, "");
    // With no host to return, the result is the view's own empty string, which the assignment
    // leaves empty.
    EXPECT_EQ(&result, &static_cast<const CString&>(view));
}

} // namespace
