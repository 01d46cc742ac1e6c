// Decoding UTF-8 and the character classes the screen goes by.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes are a std::string so that a case can hold a NUL; such cases pass the length, since a
// plain literal would end there.
struct DecodeCase {
    const char* name;
    std::string bytes;
    int length;    // 0: not a character
    char32_t code; // when length > 0
};

TEST(DecodeUtf8, TakesValidCharactersAndRefusesEveryBrokenForm) {
    // The "lowest" cases sit on the first code of each length, 0x80, 0x800 and 0x10000, while the
    // overlong ones spend more bytes than their code needs. The "A" after a truncated character
    // stands in a literal of its own because a hex escape takes in every hex digit that follows,
    // and A is one.
    const DecodeCase cases[] = {
        {"ASCII", "A", 1, U'A'},
        {"NUL", std::string(1, '\0'), 1, 0},
        {"two bytes", "\xC3\xBC", 2, U'ü'},
        {"three bytes", "\xE2\x82\xAC", 3, U'€'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"highest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"lowest two-byte", "\xC2\x80", 2, 0x80},
        {"lowest three-byte", "\xE0\xA0\x80", 3, 0x800},
        {"lowest four-byte", "\xF0\x90\x80\x80", 4, 0x10000},
        {"stray continuation", "\x80", 0, 0},
        {"overlong two-byte lead", "\xC0\xAF", 0, 0},
        {"overlong three-byte", "\xE0\x80\xAF", 0, 0},
        {"overlong four-byte", "\xF0\x80\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
        {"truncated by the end", "\xE6\xBC", 0, 0},
        {"truncated by ASCII",
         "\xE6\xBC"
         "A",
         0, 0},
        {"truncated by NUL", std::string("\xE6\x00\x80", 3), 0, 0},
        {"lead followed by lead", "\xC3\xC3\xBC", 0, 0},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A surrogate value, which no valid character decodes to, so a decoder that returns a
        // length without storing the code is caught.
        char32_t code = 0xDEAD;
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(decodeUtf8(p, c.bytes.size(), code), c.length);
        // For a refused form the table's code is only a filler, and what the decoder left in code
        // is not looked at.
        if (c.length > 0) {
            EXPECT_EQ(code, c.code);
        }
    }
}

TEST(DecodeUtf8, NeverReadsPastTheBytesItIsGiven) {
    // Only two of the three bytes may be looked at.
    const unsigned char bytes[] = {0xE2, 0x82, 0xAC};
    char32_t code = 0;
    // The third byte is there and would complete the character, so a decoder that looked beyond
    // the 2 it was given would return 3.
    EXPECT_EQ(decodeUtf8(bytes, 2, code), 0);
    EXPECT_EQ(decodeUtf8(bytes, 0, code), 0);
}

TEST(EncodeUtf8, IsTheInverseOfDecoding) {
    // Covers encoded lengths 1 to 4. Decoding gets exactly the n bytes encodeUtf8 reports: too
    // small an n is refused as truncated, too large a one differs from the length returned.
    for (char32_t c : {U'A', U'ß', U'€', U'日', U'\U0001F600', char32_t(0x10FFFF)}) {
        char bytes[4];
        int n = encodeUtf8(c, bytes);
        char32_t back = 0;
        EXPECT_EQ(decodeUtf8(reinterpret_cast<unsigned char*>(bytes), size_t(n), back), n);
        EXPECT_EQ(back, c);
    }
}

TEST(CharClass, SortsCharactersByWhatTheyTakeOnTheScreen) {
    // Codes are given as numbers, not as UTF-8, so that surrogates and 0x110000, which decodeUtf8
    // refuses, can be tried too.
    const struct {
        char32_t code;
        CharClass kind;
    } cases[] = {
        {U'a', CharClass::narrow},        {U'ü', CharClass::narrow},
        {U'—', CharClass::narrow},        {0x2010, CharClass::narrow}, // hyphen, as man writes it
        {0xE000, CharClass::narrow}, // private use: symbols of the user's font
        {U'日', CharClass::wide},         {0xFF21, CharClass::wide}, // full-width A
        {0xAC00, CharClass::wide},                                   // Hangul syllable
        {0x1F600, CharClass::wide},       {0x0301, CharClass::combining},
        {0x20DD, CharClass::combining}, // enclosing circle
        {0x200D, CharClass::invisible}, // zero-width joiner
        {0xFE0F, CharClass::invisible}, // emoji presentation selector
        {0x01, CharClass::unprintable},   {0x1B, CharClass::unprintable},
        {0x7F, CharClass::unprintable},   {0x85, CharClass::unprintable}, // C1: next line
        {0x9B, CharClass::unprintable},   // C1: control sequence introducer
        {0x202E, CharClass::unprintable}, // right-to-left override
        {0x200B, CharClass::unprintable}, // zero-width space
        {0xFDD0, CharClass::unprintable}, // noncharacters
        {0xFFFE, CharClass::unprintable}, {0x10FFFF, CharClass::unprintable},
        {0xD800, CharClass::unprintable}, {0x110000, CharClass::unprintable},
    };
    for (const auto& c : cases) {
        // The cast makes the code print as a number: 0x2010 shows as U+2010.
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.code));
        EXPECT_EQ(charClass(c.code), c.kind);
    }
}

} // namespace
