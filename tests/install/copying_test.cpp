// The copy step's parts: folder trees made level by level, one file copied
// into place through a temporary name (an earlier file survives a failed
// copy), its report line, and Esc between two files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/keys.h"
#include "install/copying.h"
#include "install/installer.h"
#include "install/sys/installsys.h"
#include "screen_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty scratch folder on top of the memory console. Its name holds the process
// id, so test programs running at the same time do not share it.
class CopyingTest : public InstallScreenTest {
protected:
    void SetUp() override {
        InstallScreenTest::SetUp();
        root = fs::temp_directory_path() / ("install-test-" + std::to_string(::getpid()));
        // Tests in one process use the same name, and a run that died may have left it behind;
        // stale files would upset the entry counts below.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string path(const std::string& relative) const { return (root / relative).string(); }
    // Makes the parent folders, then replaces the contents. The stream is a temporary, closed at
    // the end of its statement, so the bytes are on file before a test copies it.
    void write(const std::string& relative, const std::string& contents) const {
        fs::create_directories(fs::path(path(relative)).parent_path());
        std::ofstream(path(relative), std::ios::binary) << contents;
    }
    // A file that cannot be opened reads as an empty string, so a missing file fails a contents
    // check just as a wrong one does.
    std::string read(const std::string& relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The text window's rows joined (the report lines wrap).
    static std::string report(int top, int bottom) {
        // Columns 3 to 78 are those of the text window the tests set. Each row gives exactly 76
        // characters, so a message broken at the right edge is found here in one piece.
        std::string all;
        for (int y = top; y <= bottom; ++y)
            all += text(y, 3, 78);
        return all;
    }
    fs::path root;
};

TEST_F(CopyingTest, MakeTreeMakesEveryMissingLevelAndFailsWhereNoFolderCanBe) {
    write("file", "x");
    fs::create_directories(path("there"));
    // The link's target is never made: the name is taken, but no folder can be made through it.
    fs::create_symlink(path("nowhere"), path("dangling"));
    struct Case {
        const char* relative;
        int result;
    };
    const Case cases[] = {
        {"new/two levels/deep", 1},
        {"there", 1},          // exists already
        {"there//double/", 1}, // empty levels and a trailing separator
        {"file", 0},           // a file has the name
        {"file/below", 0},     // a level is a file
        {"dangling/below", 0}, // a level's parent does not exist
        {"~/not/home", 1},     // "~" is a name like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(makeTree(path(c.relative)), c.result);
        if (c.result) {
            EXPECT_TRUE(fs::is_directory(path(c.relative)));
        }
    }
    EXPECT_TRUE(fs::is_directory(path("~/not/home")));
    // Passed bare, because path("") would name the scratch folder itself, which exists. An empty
    // path is answered as a failure.
    EXPECT_EQ(makeTree(""), 0);
}

TEST_F(CopyingTest, CopyOneCopiesContentsModeAndTimeAndReportsTheLine) {
    // copyOne looks for its source under this global, then the given folder, then the file name,
    // so each test that copies sets it first.
    sourceRoot = path("dist");
    write("dist/Vistrel/Linux/vis", "the program");
    // An unusual mode, which a file newly made with default permissions would not get by chance.
    chmod(path("dist/Vistrel/Linux/vis").c_str(), 0750);
    // Access and modification time, both set to a fixed second in the past: a copy stamped with
    // the present time would fail the check on st_mtim.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path("dist/Vistrel/Linux/vis").c_str(), times, 0);
    // If the new bytes were written over this file without cutting it, the tail of the longer text
    // would remain behind "the program".
    write("target/vis", "an older program, longer than the new one");

    setTextWindow(3, 17, 78, 23);
    EXPECT_EQ(copyOne("vis", "Vistrel/Linux", path("target")), 1);
    EXPECT_EQ(read("target/vis"), "the program");
    struct stat st;
    ASSERT_EQ(stat(path("target/vis").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits, set-id and sticky bits
    // included.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(fs::directory_iterator(path("target"))->path().filename(), "vis"); // nothing else
    std::string line = path("dist/Vistrel/Linux/vis") + " => " + path("target/vis");
    // "\r\n" first: the report starts on the window's second row.
    EXPECT_EQ(report(18, 23).find(line), 0u) << report(17, 23);
    resetTextWindow();
}

TEST_F(CopyingTest, AFailedCopyLeavesTheEarlierFileWholeAndNoTemporaryFile) {
    // A missing source, a folder, and a file whose reading fails half-way
    // (after the temporary file was made).
    struct Case {
        const char* source;
        const char* why;
    };
    // "folder" exists as a source but is no regular file; "missing" is never made under dist.
    fs::create_directories(path("dist/Vistrel/folder"));
    write("target/vis.hlp", "installed before");
    for (const Case& c : {Case{"missing", "no such file"}, Case{"folder", "a folder"}}) {
        SCOPED_TRACE(c.why);
        sourceRoot = path("dist");
        setTextWindow(3, 17, 78, 23);
        // The target takes the source's name, so each case needs its own earlier file under that
        // name to show that it survives.
        fs::copy_file(path("target/vis.hlp"), path("target/" + std::string(c.source)),
                      fs::copy_options::overwrite_existing);
        EXPECT_EQ(copyOne(c.source, "Vistrel", path("target")), 0);
        EXPECT_NE(report(17, 23).find(std::string(c.source) + ", failed"), std::string::npos)
            << report(17, 23);
        EXPECT_EQ(read("target/" + std::string(c.source)), "installed before");
        resetTextWindow();
    }
    int error = 0;
    write("target/mem", "installed before");
    // This file opens, but reading from its start fails because nothing is mapped at address 0.
    // sysCopyFile is called directly here to see the error code it hands back.
    EXPECT_EQ(sysCopyFile("/proc/self/mem", path("target/mem"), error), 0);
    EXPECT_NE(error, 0);
    EXPECT_EQ(read("target/mem"), "installed before");
    // The count catches a leftover file whatever its name is, where the search for ".install-"
    // knows just one pattern.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(path("target"))) {
        EXPECT_EQ(entry.path().filename().string().find(".install-"), std::string::npos)
            << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 4); // vis.hlp, missing, folder, mem
}

TEST_F(CopyingTest, CopyOneReportsATargetThatCannotBeMade) {
    sourceRoot = path("dist");
    write("dist/Vistrel/readme.txt", "read me");
    // A file holds the name of the target folder, so no folder can be made there and copyOne gives
    // up with its own message.
    write("taken", "a file");
    setTextWindow(3, 17, 78, 23);
    EXPECT_EQ(copyOne("readme.txt", "Vistrel", path("taken")), 0);
    EXPECT_EQ(report(18, 18).find("Failed to make target directory tree"), 0u);
    resetTextWindow();
}

TEST_F(CopyingTest, LongPathsWithBlanksAreCopied) {
    // Three levels of 90 characters pass 300 in total, while each single name stays below the 255
    // bytes that common file systems allow.
    std::string level(90, 'x');
    level[10] = ' ';
    std::string folder = "dist";
    for (int i = 0; i < 3; ++i)
        folder += "/" + level;
    sourceRoot = path(folder);
    write(folder + "/Vistrel/vis.set", "styles");
    // None of these target folders exists yet, so copyOne has to make all four levels, blanks
    // included.
    std::string target = path(level + "/" + level + "/" + level + "/target with blanks");
    ASSERT_GT(target.size(), 300u);
    setTextWindow(3, 17, 78, 23);
    EXPECT_EQ(copyOne("vis.set", "Vistrel", target), 1);
    std::ifstream in(target + "/vis.set");
    std::string contents;
    std::getline(in, contents);
    EXPECT_EQ(contents, "styles");
    resetTextWindow();
}

TEST_F(CopyingTest, UserAbortedDropsOtherKeysAndAnswersEsc) {
    EXPECT_EQ(userAborted(), 0); // nothing waiting
    // Each call takes one key from the queue: 'x' and Enter answer 0, Esc answers 1, and the
    // fourth call finds the queue empty again.
    conPushKey('x');
    conPushKey(keys::Enter);
    conPushKey(keys::Esc);
    EXPECT_EQ(userAborted(), 0);
    EXPECT_EQ(userAborted(), 0);
    EXPECT_EQ(userAborted(), 1);
    EXPECT_EQ(userAborted(), 0);
}

TEST(ShellWord, QuotesEveryCharacterAsItStands) {
    EXPECT_EQ(shellWord("/home/u/my bre"), "'/home/u/my bre'");
    // Nothing is expanded between single quotes, so $(here) stays text. A single quote cannot
    // stand there itself: the word is closed, an escaped quote added, and the word opened again.
    EXPECT_EQ(shellWord("it's $(here)"), "'it'\\''s $(here)'");
}

} // namespace
