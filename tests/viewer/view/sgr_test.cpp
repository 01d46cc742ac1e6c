// Colour sequences: their extent and the colours they select.
#include "viewer/view/sgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.c_str());
}

TEST(ControlSequence, FindsTheFinalByteAndTellsWhatItDoes) {
    const struct {
        std::string text;
        int length;
        ControlSequence kind;
    } cases[] = {
        {"\x1b[m", 3, ControlSequence::colours},
        {"\x1b[0;1;31mx", 9, ControlSequence::colours},
        {"\x1b[38:2::1:2:3m", 14, ControlSequence::colours},
        {"\x1b[K", 3, ControlSequence::eraseToEnd},
        {"\x1b[0K", 4, ControlSequence::eraseToEnd},
        {"\x1b[2K", 4, ControlSequence::other}, // the whole line
        {"\x1b[2J", 4, ControlSequence::other},
        {"\x1b[?25l", 6, ControlSequence::other},
        {"\x1b[1 m", 5, ControlSequence::other}, // an intermediate byte: not SGR
        {"\x1b[31", 0, ControlSequence::other},  // cut off by the line end
        {"\x1b]52;c;eA==\x07", 0, ControlSequence::other},
        {"\x1bP1$qm\x1b\\", 0, ControlSequence::other},
        {"\x1b"
         "c",
         0, ControlSequence::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        ControlSequence kind = ControlSequence::colours;
        int n = controlSequenceLength(bytes(c.text), kind);
        EXPECT_EQ(n, c.length);
        if (n > 0) {
            EXPECT_EQ(kind, c.kind);
        }
    }
}

TEST(ApplySgr, SelectsTheNearestOfTheSixteenColours) {
    const struct {
        std::string parameters;
        int foreground, background;
        bool bold, underline, reverse;
    } cases[] = {
        {"31", 4, -1, false, false, false},   // red is CGA 4
        {"33", 6, -1, false, false, false},   // yellow is brown
        {"34;46", 1, 3, false, false, false}, // blue on cyan
        {"94", 9, -1, false, false, false},   // bright blue
        {"105", -1, 13, false, false, false}, // bright magenta background
        {"1;32", 2, -1, true, false, false},
        {"4", -1, -1, false, true, false},
        {"7", -1, -1, false, false, true},
        {"38;5;1", 4, -1, false, false, false},
        {"38;5;12", 9, -1, false, false, false},
        {"38;5;226", 14, -1, false, false, false}, // cube yellow
        {"38;5;240", 8, -1, false, false, false},  // grey ramp, dark
        {"38;5;248", 7, -1, false, false, false},  // and light
        {"48;5;17", -1, 1, false, false, false},
        {"38;2;255;255;255", 15, -1, false, false, false},
        {"38;2;0;160;0;1", 2, -1, true, false, false}, // bold after a 24-bit colour
        {"38:2::170:0:170", 5, -1, false, false, false},
        {"38:2:0:0:170", 1, -1, false, false, false},
        {"48;2;85;85;85", -1, 8, false, false, false},
        {"31;0", -1, -1, false, false, false},
        {"31;", -1, -1, false, false, false}, // an empty field is 0
        {"1;31;22;39", -1, -1, false, false, false},
        {"3;5;9", -1, -1, false, false, false},     // italic, blink, strike: nothing
        {"38;9;1;31", -1, -1, false, false, false}, // not understood: the rest is left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        SgrState s;
        applySgr(s, bytes(c.parameters), int(c.parameters.size()));
        EXPECT_EQ(s.foreground, c.foreground);
        EXPECT_EQ(s.background, c.background);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_EQ(s.underline, c.underline);
        EXPECT_EQ(s.reverse, c.reverse);
    }
    SgrState s;
    applySgr(s, bytes("31;44;1;7"), 9);
    applySgr(s, bytes(""), 0); // ESC [ m resets
    EXPECT_EQ(s.foreground, -1);
    EXPECT_FALSE(s.bold || s.reverse);
}

} // namespace
