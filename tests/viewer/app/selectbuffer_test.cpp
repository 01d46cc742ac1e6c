// "Select Buffer": the line of a buffer in the pick list, and choosing a
// buffer from it on the memory screen.
#include "viewer/app/selectbuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/keys.h"
#include "date.h"
#include "daytime.h"
#include "pty_terminal.h"
#include "screencells.h"
#include "testbuffer.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/showbuffer.h"

namespace {

TEST(BufferListEntry, ShowsSizeAndShortensLongNamesTo50Characters) {
    struct Case {
        std::string dir, name, shown;
    };
    const std::string dir40 = "/" + std::string(39, 'd'); // 40 characters
    const Case cases[] = {
        {"/tmp", "a.txt", "/tmp/a.txt"},
        // 58 characters in all: 50 - (15 + 4) = 31 characters of the directory.
        {dir40 + "/x", "0123456789.name", dir40.substr(0, 31) + ".../0123456789.name"},
        // A name too long for any directory part.
        {"/d", std::string(48, 'n'), ".../" + std::string(48, 'n')},
    };
    VideoInfo saved = screenInfo;
    screenInfo.cols = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = listedBuffer(c.dir, c.name);
        std::string entry(bufferListEntry(*b));
        // "%10s %7s %10lld %s": date, time, size, name.
        ASSERT_GE(entry.size(), 30u);
        EXPECT_EQ(entry.substr(19, 11), "        10 ");
        EXPECT_EQ(entry.substr(30), c.shown);
    }
    // On 80 columns the pick list shows 79 of an entry: the name keeps its
    // last character by giving up one of the directory's.
    screenInfo.cols = 80;
    auto b = listedBuffer(dir40 + "/x", "0123456789.name");
    std::string entry(bufferListEntry(*b));
    EXPECT_EQ(entry.size(), 79u);
    EXPECT_EQ(entry.substr(30), dir40.substr(0, 30) + ".../0123456789.name");
    screenInfo = saved;
}

TEST(BufferListEntry, PipedInputShowsItsName) {
    auto b = newStdinBuffer();
    std::string entry(bufferListEntry(*b));
    EXPECT_EQ(entry.substr(30), "<stdin>");
    EXPECT_EQ(entry.substr(19, 11), "         0 ");
}

// Three files on disk in the list; the pick list chooses among them.
class ChooseBuffer : public testing::Test {
protected:
    void SetUp() override {
        openScreen(25, 80);
        bindUiColoursToSettings();
        settings.keepFilesLoaded = 0;
        for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
            dir.write(name, std::string(name) + " text\n");
            list.append(std::make_unique<FileBuffer>(new FileInfo(
                dir.path().c_str(), name, dir.file(name).c_str(),
                static_cast<int64_t>(std::string(name).size() + 6), Time(), Date(), 0)));
        }
        current = 0;
        showBuffer(*list.at(0));
    }
    void TearDown() override { closeScreenLock(); }

    TempDir dir;
    BufferList list;
    int current = -1;
};

TEST_F(ChooseBuffer, ChosenBufferBecomesCurrentAndTheOneLeftIsUnloaded) {
    conPushKey(keys::Down);
    conPushKey(keys::Down);
    conPushKey(keys::Enter);
    chooseBuffer(list, current);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(list.at(0)->contents, nullptr) << "left, files not kept loaded";
    ASSERT_NE(list.at(2)->contents, nullptr);
    EXPECT_EQ(rowText(2, 1, 14), "three.txt text");

    // The list opens where it was left: Up and Enter choose the one above.
    conPushKey(keys::Up);
    conPushKey(keys::Enter);
    chooseBuffer(list, current);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(rowText(2, 1, 12), "two.txt text");
}

TEST_F(ChooseBuffer, EscKeepsTheCurrentBufferAndRedrawsIt) {
    conPushKey(keys::Esc);
    chooseBuffer(list, current);
    EXPECT_EQ(current, 0);
    EXPECT_NE(list.at(0)->contents, nullptr);
    EXPECT_EQ(rowText(2, 1, 12), "one.txt text");
}

TEST_F(ChooseBuffer, OneBufferAloneCannotBeChosenFrom) {
    BufferList single;
    single.append(listedBuffer("/d", "only"));
    int index = 0;
    chooseBuffer(single, index);
    EXPECT_EQ(rowText(25, 1, 40).substr(0, 40), "** can't choose, no other files loaded *");
    EXPECT_EQ(index, 0);
}

} // namespace
