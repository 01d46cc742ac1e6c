#include "ui/messageline.h"

#include "console/keys.h"
#include "screencells.h"
#include "ui/uicolours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int statusAttr = 0 + 16 * 7; // black on light grey
constexpr int hotKeyAttr = 15 + 16 * 7;

class Misc : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen(25, 80);
        saved = uiColours;
        messageCountdown = 0;
        clearMessageLine = false;
    }
    void TearDown() override { uiColours = saved; }
    UiColours saved;
};

TEST_F(Misc, ShowMessagePadsTo70ColumnsAndLeavesClockColumns) {
    showMessage("Configuration information saved");
    EXPECT_EQ(rowText(25, 1, 70), std::string("Configuration information saved") + blanks(39));
    EXPECT_EQ(rowText(25, 71, 80), dots(10));
    EXPECT_EQ(cellAttr(1, 25), statusAttr);
    EXPECT_EQ(cellAttr(70, 25), statusAttr);
    EXPECT_EQ(messageCountdown, messageHoldTicks);
}

TEST_F(Misc, ShowMessageLongerThan70IsWrittenWholeOrNotAtAll) {
    std::string fits(75, 'm');
    showMessage(fits.c_str());
    EXPECT_EQ(rowText(25, 1, 80), fits + dots(5));

    openScreen(25, 80);
    std::string tooLong(81, 'n');
    showMessage(tooLong.c_str());
    EXPECT_EQ(rowText(25), dots(80));
}

TEST_F(Misc, MessageRestartsHeldCountdown) {
    messageCountdown = 0;
    showMessage("Searching...");
    EXPECT_EQ(messageCountdown, 3);
}

TEST_F(Misc, HotKeyLineColoursMarkedLettersAndPadsTo69) {
    showHotKeyLine("Delete file \"a.c\" ~Yes/~No");
    const std::string shown = "Delete file \"a.c\" Yes/No";
    EXPECT_EQ(rowText(25, 1, 69), shown + blanks(69 - static_cast<int>(shown.size())));
    EXPECT_EQ(rowText(25, 70, 80), dots(11));
    const int yes = static_cast<int>(shown.find("Yes")) + 1;
    const int no = static_cast<int>(shown.find("No")) + 1;
    for (int x = 1; x <= 69; x++) {
        SCOPED_TRACE(x);
        EXPECT_EQ(cellAttr(x, 25), x == yes || x == no ? hotKeyAttr : statusAttr);
    }
    EXPECT_EQ(messageCountdown, 3);
}

TEST_F(Misc, HotKeyLineMarkInsideWord) {
    showHotKeyLine("~View C~hdir M~kdir");
    EXPECT_EQ(rowText(25, 1, 16), "View Chdir Mkdir");
    EXPECT_EQ(cellAttr(1, 25), hotKeyAttr);
    EXPECT_EQ(cellAttr(2, 25), statusAttr);
    EXPECT_EQ(cellAttr(7, 25), hotKeyAttr);  // h of Chdir
    EXPECT_EQ(cellAttr(13, 25), hotKeyAttr); // k of Mkdir
}

TEST_F(Misc, ShowErrorBlinksOnBlankedLine) {
    showMessage(std::string(70, 'x').c_str());
    showError("Bottom of list");
    const std::string shown = "** Bottom of list **";
    EXPECT_EQ(rowText(25, 1, 70), shown + blanks(70 - static_cast<int>(shown.size())));
    EXPECT_EQ(rowText(25, 71, 80), dots(10));
    for (int x : {1, 20, 70})
        EXPECT_EQ(cellAttr(x, 25), statusAttr | 0x80);
    EXPECT_EQ(messageCountdown, 3);
}

TEST_F(Misc, IdleLineIsTheBannerAndClearsWholeRowOnceAfterProgram) {
    const CString banner = bannerText();
    EXPECT_EQ(std::string(banner), "Vistrel/2 for Linux, v2.11, text-mode file viewer and browser");
    ASSERT_LE(banner.length(), 70);

    lockScreen();
    showIdleLine();
    unlockScreen();
    EXPECT_EQ(rowText(25, 1, 70), std::string(banner) + blanks(70 - banner.length()));
    EXPECT_EQ(rowText(25, 71, 80), dots(10)) << "the clock's columns are not touched";

    clearMessageLine = true;
    redrawIdleLine();
    EXPECT_EQ(rowText(25, 71, 80), blanks(10));
    EXPECT_EQ(cellAttr(80, 25), statusAttr);
    EXPECT_FALSE(clearMessageLine);
}

TEST_F(Misc, MessageColoursFollowTheBoundColours) {
    int32_t statusFg = 7, statusBg = 7, hotKeyFg = 12, hotKeyBg = 2;
    uiColours.status = {&statusFg, &statusBg};
    uiColours.hotKey = {&hotKeyFg, &hotKeyBg};
    // A bound colour changed later shows at the next draw.
    statusFg = 14;
    statusBg = 1;
    showHotKeyLine("~Q");
    EXPECT_EQ(cellAttr(1, 25), 12 + 16 * 2);
    EXPECT_EQ(cellAttr(2, 25), 14 + 16 * 1);
    showError("x");
    EXPECT_EQ(cellAttr(1, 25), (14 + 128 + 16 * 1) & 0xFF);
}

TEST_F(Misc, GetKeyPassesCodesThroughAndGivesEscWhenInputEnds) {
    const int pushed[] = {'a', 255, keys::Up, keys::F1, keys::AltX, keys::Enter};
    for (int k : pushed)
        conPushKey(k);
    for (int k : pushed)
        EXPECT_EQ(getKey(), k);
    EXPECT_EQ(getKey(), keys::Esc);
    EXPECT_EQ(screenLockDepth(), 0);
}

TEST_F(Misc, AskHotKeyHoldsQuestionThenRestoresBanner) {
    conPushKey('y');
    EXPECT_EQ(askHotKey("Delete file \"a\" ~Yes/~No"), 'y');
    EXPECT_EQ(rowText(25, 1, 9), "Vistrel/2");
    EXPECT_EQ(messageCountdown, messageHoldTicks);
}

} // namespace
