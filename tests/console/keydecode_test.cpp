// The key decoder: bursts of ncurses codes to the viewer's key codes.
#define NCURSES_NOMACROS
#include "console/keydecode.h"

#include "console/keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Codes that stand for a terminal's extended key names in these tests.
constexpr int kLFT5 = 600, kNXT5 = 601, kHOM5 = 602;

// Each char is widened as it stands, so this suits ASCII text only: where char is signed, a byte
// from 0x80 up would come out negative. That is why the high byte case spells its burst as the int
// 0xE9.
std::vector<int> codes(const std::string& s) {
    return std::vector<int>(s.begin(), s.end());
}

// One burst goes to a single decode() call and must yield exactly these keys in this order. An
// empty keys list means that the burst is swallowed.
struct DecodeCase {
    const char* what;
    std::vector<int> burst;
    std::vector<int> keys;
};

// GoogleTest builds a fresh fixture per test, but the cases of one check() share the decoder.
// State left behind by one burst would therefore show up as a failure in a later case.
class KeyDecoderTest : public ::testing::Test {
protected:
    KeyDecoder decoder;
    // Binds the three test codes the way a terminal's own key codes would be. They lie above
    // KEY_MAX (511), so they cannot collide with a KEY_ constant of curses.h.
    void SetUp() override {
        decoder.bind(kLFT5, keys::CtrlLeft);
        decoder.bind(kNXT5, keys::CtrlPgDn);
        decoder.bind(kHOM5, keys::CtrlHome);
    }
    // Uses EXPECT rather than ASSERT, so a failing row does not hide the rows after it; the trace
    // names the row that failed.
    void check(const std::vector<DecodeCase>& cases) {
        for (const DecodeCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(decoder.decode(c.burst), c.keys);
        }
    }
};

// Several codes may fold into one key: 127, 8 and KEY_BACKSPACE all give Backspace. Other control
// codes pass unchanged, such as 19, S being the 19th letter. Codes without a key must leave the
// result empty, not add a 0.
TEST_F(KeyDecoderTest, OrdinaryKeysKeepTheirCodes) {
    check({
        {"letters", codes("aZ"), {'a', 'Z'}},
        {"Backspace as DEL", {127}, {keys::Backspace}},
        {"Backspace as BS", {8}, {keys::Backspace}},
        {"Backspace from keypad", {KEY_BACKSPACE}, {keys::Backspace}},
        {"Enter as CR", {13}, {keys::Enter}},
        {"Enter as LF", {10}, {keys::Enter}},
        {"keypad Enter", {KEY_ENTER}, {keys::Enter}},
        {"Tab", {9}, {keys::Tab}},
        {"Ctrl-S", {19}, {19}},
        {"high byte", {0xE9}, {0xE9}},
        {"NUL is no key", {0}, {}},
        {"resize is no key", {KEY_RESIZE}, {}},
        {"unknown code", {KEY_MAX - 1}, {}},
    });
}

// ncurses numbers modified function keys in blocks of twelve: Shift starts at F13, Ctrl at F25 and
// Alt at F49. So F22 is F13 + 9, Shift-F10, expected as ShiftF1 + 9. The last row relies on the
// bindings made in SetUp.
TEST_F(KeyDecoderTest, KeypadCodesBecomeExtendedKeys) {
    check({
        {"arrows",
         {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT},
         {keys::Up, keys::Down, keys::Left, keys::Right}},
        {"paging",
         {KEY_HOME, KEY_END, KEY_PPAGE, KEY_NPAGE},
         {keys::Home, keys::End, keys::PgUp, keys::PgDn}},
        {"edit", {KEY_IC, KEY_DC, KEY_BTAB}, {keys::Ins, keys::Del, keys::ShiftTab}},
        {"F1 F10 F11 F12",
         {KEY_F(1), KEY_F(10), KEY_F(11), KEY_F(12)},
         {keys::F1, keys::F10, keys::F11, keys::F12}},
        {"Shift-F1 Shift-F10 as F13 F22",
         {KEY_F(13), KEY_F(22)},
         {keys::ShiftF1, keys::ShiftF1 + 9}},
        {"Ctrl-F1 as F25", {KEY_F(25)}, {keys::CtrlF1}},
        {"Alt-F1 as F49", {KEY_F(49)}, {keys::AltF1}},
        {"keypad corners",
         {KEY_A1, KEY_A3, KEY_C1, KEY_C3},
         {keys::Home, keys::PgUp, keys::End, keys::PgDn}},
        {"extended names bound",
         {kLFT5, kNXT5, kHOM5},
         {keys::CtrlLeft, keys::CtrlPgDn, keys::CtrlHome}},
    });
}

// An Esc joins the code after it only if the pair means something: in Esc Esc x the first stands
// alone and the second makes Alt-X. Some literals are split because a hex escape takes in all hex
// digits that follow, so \x1b directly before a, 1, 9 or 0 would be read as a longer number.
TEST_F(KeyDecoderTest, EscFollowedAtOnceIsAlt) {
    check({
        {"lone Esc", {27}, {keys::Esc}},
        {"Alt-X", codes("\x1bx"), {keys::AltX}},
        {"Alt with a capital", codes("\x1bX"), {keys::AltX}},
        {"Alt letters by row",
         codes("\x1bq\x1bp\x1b"
               "a\x1bl\x1bz\x1bm"),
         {keys::AltQ, keys::AltP, keys::AltA, keys::AltL, keys::AltZ, keys::AltM}},
        {"Alt digits",
         codes("\x1b"
               "1\x1b"
               "9\x1b"
               "0"),
         {keys::Alt1, keys::Alt1 + 8, keys::Alt0}},
        {"Alt minus and equals", codes("\x1b-\x1b="), {keys::AltMinus, keys::AltEquals}},
        {"Alt-F1 as Esc F1", {27, KEY_F(1)}, {keys::AltF1}},
        {"Esc Esc is two Escs", {27, 27}, {keys::Esc, keys::Esc}},
        {"Esc Esc x", codes("\x1b\x1bx"), {keys::Esc, keys::AltX}},
        {"Alt without a code counts as the key", codes("\x1b."), {'.'}},
        {"Alt with a keypad key", {27, KEY_UP}, {keys::Up}},
        {"Alt-O alone is no sequence", codes("\x1bO"), {keys::AltO}},
        {"Alt-[ alone", codes("\x1b["), {'['}},
    });
}

// These keys arrive as raw bytes instead of KEY_ codes. The number after the semicolon is the
// modifier: 2 Shift, 3 Alt, 5 Ctrl, so 21;5~ is F10 with Ctrl, CtrlF1 + 9. An unknown sequence
// must go up to its final letter: in 99;9yq the y ends it and q remains a key. The Linux console's
// second [ must not count as such an end, or its A would be typed as a letter.
TEST_F(KeyDecoderTest, SequencesTheDescriptionDoesNotNameAreDecoded) {
    check({
        {"CSI arrows", codes("\x1b[A\x1b[D"), {keys::Up, keys::Left}},
        {"SS3 F1..F4", codes("\x1bOP\x1bOS"), {keys::F1, keys::F4}},
        {"SS3 arrows and Home", codes("\x1bOA\x1bOH"), {keys::Up, keys::Home}},
        {"keypad Enter in application mode", codes("\x1bOM"), {keys::Enter}},
        {"Ctrl-Home", codes("\x1b[1;5H"), {keys::CtrlHome}},
        {"Ctrl-End", codes("\x1b[1;5F"), {keys::CtrlEnd}},
        {"Ctrl-Left and Right", codes("\x1b[1;5D\x1b[1;5C"), {keys::CtrlLeft, keys::CtrlRight}},
        {"Ctrl-PgUp and PgDn", codes("\x1b[5;5~\x1b[6;5~"), {keys::CtrlPgUp, keys::CtrlPgDn}},
        {"Shift-F1 as CSI 1;2P", codes("\x1b[1;2P"), {keys::ShiftF1}},
        {"Shift-F5", codes("\x1b[15;2~"), {keys::ShiftF1 + 4}},
        {"Ctrl-F10", codes("\x1b[21;5~"), {keys::CtrlF1 + 9}},
        {"Alt-F2", codes("\x1b[1;3Q"), {keys::AltF1 + 1}},
        {"F5..F12 with tildes",
         codes("\x1b[15~\x1b[21~\x1b[23~\x1b[24~"),
         {keys::F5, keys::F10, keys::F11, keys::F12}},
        {"Home End Ins Del as tildes",
         codes("\x1b[1~\x1b[4~\x1b[2~\x1b[3~"),
         {keys::Home, keys::End, keys::Ins, keys::Del}},
        {"rxvt Home and End", codes("\x1b[7~\x1b[8~"), {keys::Home, keys::End}},
        {"Shift-Tab", codes("\x1b[Z"), {keys::ShiftTab}},
        {"Linux console F1 and F5", codes("\x1b[[A\x1b[[E"), {keys::F1, keys::F5}},
        {"Shift arrows count as arrows", codes("\x1b[1;2A"), {keys::Up}},
        {"unknown sequence dropped whole", codes("\x1b[99;9yq"), {'q'}},
        {"mouse report dropped", codes("\x1b[<0;5;5M"), {}},
        {"cut-off sequence dropped", codes("\x1b[1;5"), {}},
        {"keys after a sequence", codes("\x1b[Aab"), {keys::Up, 'a', 'b'}},
    });
}

TEST(KeyDecoderAlt, AltKeyTableCoversTheKeyboardRows) {
    const char* rowsOfKeys[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // Pairs with rowsOfKeys by index. Codes run on along a row, so e, third in the first row, must
    // be AltQ + 2.
    const int firstCodes[] = {keys::AltQ, keys::AltA, keys::AltZ};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rowsOfKeys[r][i]; ++i) {
            char c = rowsOfKeys[r][i];
            EXPECT_EQ(KeyDecoder::altKey(c), firstCodes[r] + i) << c;
            // The capital of the same letter must give the same code, as Shift does not make
            // another Alt key.
            EXPECT_EQ(KeyDecoder::altKey(c - 'a' + 'A'), firstCodes[r] + i) << c;
        }
    // 0 is the answer for a key without an Alt code. The characters are cast because the braced
    // list needs a single element type.
    for (int c : {int('.'), int(','), int(' '), int('['), 27, 0})
        EXPECT_EQ(KeyDecoder::altKey(c), 0) << c;
}

TEST(KeyDecoderNames, ExtendedNamesIncludeTheCtrlCursorKeys) {
    std::vector<std::string> names;
    // The table has no count; an entry with a null name ends it.
    for (const ExtendedKeyName* k = extendedKeyNames(); k->name; ++k)
        names.push_back(k->name);
    // Only these six are required, so the table may hold further names in whatever order.
    for (const char* want : {"kLFT5", "kRIT5", "kHOM5", "kEND5", "kNXT5", "kPRV5"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
}

} // namespace
