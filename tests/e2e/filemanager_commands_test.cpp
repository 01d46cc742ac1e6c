// The file manager's commands end to end, checked on disk: copy, delete,
// rename, move, change directory, make directory, file specification, with
// the buffer list after each and every way to leave a prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "filemanager_e2e.h"

using namespace fm_e2e;
namespace fs = std::filesystem;

namespace {

// Drives the file manager through a terminal and checks both the screen and the files on disk
// after each command. A test creates its files, starts the program, puts the bar on an entry with
// select, answers a prompt, and then waits for a result on disk or on the message line. Keys go
// out without a reply, so these waits are what keeps a test in step with the program. The helpers
// look at rows 3 to 24 of the first visible column, so a test's entries must fit there. Two
// derived fixtures change the surroundings: one starts the program under a file-size limit, the
// other adds a directory on a second file system.
class Commands : public Browser {
protected:
    // Answers a prompt: waits for it on the message line, types the text,
    // Enter.
    void answer(const char* keys, const std::string& prompt, const std::string& text) {
        // A failed ASSERT in a helper like this one leaves only the helper; the calling test runs
        // on with its next statement.
        term.sendKeys(keys);
        // The wait comes before the typing because the browser would take early letters as
        // type-ahead. The match ends at the bracket, so it holds both for an empty field and for
        // one that opens with an offered name, as Rename's does.
        ASSERT_TRUE(term.waitForRow(25, prompt + ":[")) << term.screenDump();
        term.sendText(text);
        term.sendKeys("Enter");
    }
    void expectError(const std::string& text) {
        EXPECT_TRUE(term.waitForRow(25, "** " + text + " **")) << term.screenDump();
    }
    // The bar on the entry named `name` in the first visible column.
    void select(const std::string& name) {
        // Set from inside the wait below, which stores the row as it finds the name. The name must
        // be given as it is drawn: with its arrow for a directory, and cut to 12 characters and a
        // mark when it is longer than 13.
        int row = 0;
        ASSERT_TRUE(term.waitFor([&] {
            for (int y = 3; y < 25; ++y)
                if (nameAt(0, y) == name)
                    return (row = y) != 0;
            return false;
        })) << name
            << "\n"
            << term.screenDump();
        // One Home may reach only the top of the first visible column; the second reaches the
        // first entry, on row 3. From there an entry on row 5 takes two Downs.
        term.sendKeys("Home Home");
        for (int y = 3; y < row; ++y)
            term.sendKeys("Down");
        // Background 7 in the first cell marks the bar. Checking it against the name, not the row
        // number, notices a listing that shifted between the search and the keys, before a command
        // acts on the wrong entry.
        ASSERT_TRUE(term.waitFor([&] {
            for (int y = 3; y < 25; ++y)
                if (nameAt(0, y) == name)
                    return term.bg(1, y) == 7;
            return false;
        })) << name
            << "\n"
            << term.screenDump();
    }
    // Looks at the screen once, without waiting. Where the listing is about to change, callers
    // wrap it in waitFor.
    bool listed(const std::string& name) {
        for (int y = 3; y < 25; ++y)
            if (nameAt(0, y) == name)
                return true;
        return false;
    }
    static std::string read(const std::string& path) {
        // A file that cannot be opened reads as an empty string, so this can be polled before the
        // file exists, but it cannot tell a missing file from an empty one.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // No temporary file of a copy left in the directory.
    void expectNoLeftovers(const std::string& dir) {
        // Looks at this one directory and not below it, so pass the directory the copy was written
        // to.
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".vis-copy"), std::string::npos)
                << e.path();
    }
};

TEST_F(Commands, CopyToADirectoryANewNameAndAnotherDirectoryByPath) {
    // An old time and a mode of 0640 are set so that the checks below can tell attributes carried
    // over from the source from those a newly created file would get.
    std::string source = put("a.txt", "alpha contents\n", "2023-07-01 12:00");
    chmod(source.c_str(), 0640);
    dir("sub");
    std::string other = vis.dir().file("other");
    fs::create_directories(other);
    open();
    struct Case {
        const char* answer;
        std::string target;
    };
    // The three forms of target: a directory, where the file keeps its name; a new name beside the
    // source; and a full path. The empty answer stands for the path, which is known only at run
    // time.
    const Case cases[] = {
        {"sub", work + "/sub/a.txt"},
        {"b.txt", work + "/b.txt"},
        {"", other + "/c.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        select("a.txt");
        // The joined path is a temporary, but it lives until the whole call has been evaluated, so
        // the pointer taken from it stays valid for answer.
        answer("Alt-C", "Copy To", *c.answer ? c.answer : (other + "/c.txt").c_str());
        ASSERT_TRUE(term.waitFor([&] { return exists(c.target); })) << term.screenDump();
        // The status line replaces the prompt when the command is over, so contents, mode and time
        // are read after this point and not while the copy may still be under way.
        EXPECT_TRUE(term.waitForRow(25, "Vistrel/2")) << term.screenDump();
        EXPECT_EQ(read(c.target), "alpha contents\n");
        EXPECT_EQ(modeOf(c.target), 0640u);
        EXPECT_EQ(mtimeOf(c.target), utc("2023-07-01 12:00"));
    }
    // Alt-C re-read the listing; the command bar's copy does not.
    EXPECT_TRUE(term.waitFor([&] { return listed("b.txt"); })) << term.screenDump();
    select("a.txt");
    term.sendKeys("/");
    ASSERT_TRUE(term.waitForRow(25, "View Edit Copy")) << term.screenDump();
    answer("c", "Copy To", "d.txt");
    ASSERT_TRUE(term.waitFor([&] { return exists(work + "/d.txt"); }));
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2")) << term.screenDump();
    // A plain check is enough for a name that must be absent, because the status line is already
    // back and the command has ended.
    EXPECT_FALSE(listed("d.txt"));
    expectNoLeftovers(work);
    // Esc leaves the prompt with nothing copied.
    term.sendKeys("Alt-C");
    ASSERT_TRUE(term.waitForRow(25, "Copy To:[")) << term.screenDump();
    term.sendText("e.txt");
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2")) << term.screenDump();
    EXPECT_FALSE(exists(work + "/e.txt"));
}

TEST_F(Commands, CopyOntoItselfIsRefusedInEveryForm) {
    std::string source = put("a.txt", "precious\n", "2023-07-01 12:00");
    // A hard link has a path of its own and is no symbolic link, so comparing names or resolved
    // paths would not reveal that it is the source; only the file's identity does.
    link(source.c_str(), (work + "/hard").c_str());
    symlink("a.txt", (work + "/soft").c_str());
    open();
    for (std::string target : {std::string("."), work, std::string("a.txt"), work + "/a.txt",
                               std::string("hard"), std::string("soft")}) {
        SCOPED_TRACE(target);
        select("a.txt");
        answer("Alt-C", "Copy To", target);
        expectError("Cannot copy a file onto itself");
        // Opening the target for writing would already have emptied the source, so the contents
        // and the time together show that the refusal came before any write.
        EXPECT_EQ(read(source), "precious\n");
        EXPECT_EQ(mtimeOf(source), utc("2023-07-01 12:00"));
    }
    expectNoLeftovers(work);
}

TEST_F(Commands, CopyOntoALoadedFileShowsTheNewContents) {
    put("new.txt", "new contents\n");
    put("shown.txt", "old contents\n");
    open();
    select("shown.txt");
    term.sendKeys("Enter");
    // The old text has to be loaded before the copy; otherwise the Esc at the end would not show
    // whether a buffer already in memory is refreshed.
    ASSERT_TRUE(waitFileOnScreen("old contents")) << term.screenDump();
    term.sendKeys("+");
    ASSERT_TRUE(waitHeader(work + "/*"));
    select("new.txt");
    answer("Alt-C", "Copy To", "shown.txt");
    ASSERT_TRUE(term.waitFor([&] { return read(work + "/shown.txt") == "new contents\n"; }));
    term.sendKeys("Esc");
    EXPECT_TRUE(waitFileOnScreen("new contents")) << term.screenDump();
}

TEST_F(Commands, CopyOntoAReadOnlyTargetIsRefused) {
    put("a.txt", "new\n");
    std::string target = put("ro.txt", "protected\n");
    // Replacing a file by rename needs write permission on the directory, not on the file, so the
    // system alone would not protect this target from a copy that is renamed into place.
    chmod(target.c_str(), 0444);
    open();
    select("a.txt");
    answer("Alt-C", "Copy To", "ro.txt");
    expectError("Permission denied");
    EXPECT_EQ(read(target), "protected\n");
    EXPECT_EQ(modeOf(target), 0444u);
}

// A file system that fills up: the file-size limit makes every write past
// it fail (with SIGXFSZ ignored: "File too large"), or kills the program
// part way (the signal's default), as a full disk or a kill would.
class FullDisk : public Commands {
protected:
    void startLimited(bool ignoreSignal) {
        setTime(work, "2024-03-05 14:07");
        // The limit of 64 blocks is 32 KiB or 64 KiB, depending on whether the shell counts 512 or
        // 1024 bytes, and the 200000-byte source exceeds both. The limit and an ignored signal
        // both survive exec, which also makes the program take the shell's place as the terminal's
        // child. The paths stand in single quotes, so they must not contain one.
        std::string command = std::string("ulimit -f 64; ") +
                              (ignoreSignal ? "trap '' XFSZ; " : "") + "exec '" + vis.exe() +
                              "' '" + work + "'";
        ASSERT_TRUE(term.start({"/bin/sh", "-c", command}, options()));
        ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
        ASSERT_TRUE(term.waitForRow(25, "Vistrel/2")) << term.screenDump();
    }
};

TEST_F(FullDisk, FailedCopyLeavesTheTargetAndNoPartialFile) {
    put("big.bin", std::string(200000, 'x'));
    std::string target = put("target.txt", "old target\n");
    startLimited(true);
    select("big.bin");
    answer("Alt-C", "Copy To", "target.txt");
    expectError("File too large");
    EXPECT_EQ(read(target), "old target\n");
    // The bar is still on big.bin after the failure. This second copy covers a target that did not
    // exist, where nothing at all may remain under its name.
    answer("Alt-C", "Copy To", "fresh.bin");
    expectError("File too large");
    EXPECT_FALSE(exists(work + "/fresh.bin"));
    expectNoLeftovers(work);
}

TEST_F(FullDisk, CopyCutShortByASignalLeavesNothingBehind) {
    put("big.bin", std::string(200000, 'x'));
    std::string target = put("target.txt", "old target\n");
    startLimited(false);
    select("big.bin");
    answer("Alt-C", "Copy To", "target.txt");
    ASSERT_TRUE(term.waitExit());
    // 128 plus the signal number is the form shells use for a process ended by a signal; with
    // SIGXFSZ as 25, usual on Linux, that is 153.
    EXPECT_EQ(term.exitStatus(), 128 + SIGXFSZ);
    EXPECT_EQ(read(target), "old target\n");
    expectNoLeftovers(work);
}

TEST_F(Commands, DeleteAsksAndDeletesAFile) {
    put("a.txt", "a\n");
    put("b.txt", "b\n");
    std::string ro = put("ro.txt", "keep\n");
    chmod(ro.c_str(), 0444);
    open();
    select("a.txt");
    term.sendKeys("Alt-D");
    ASSERT_TRUE(term.waitForRow(25, "Delete file \"a.txt\" Yes/No")) << term.screenDump();
    term.sendKeys("n");
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2")) << term.screenDump();
    term.sendKeys("Del");
    ASSERT_TRUE(term.waitForRow(25, "Delete file \"a.txt\" Yes/No")) << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2")) << term.screenDump();
    EXPECT_TRUE(exists(work + "/a.txt"));
    term.sendKeys("Alt-D");
    ASSERT_TRUE(term.waitForRow(25, "Delete file")) << term.screenDump();
    term.sendKeys("x"); // any other key asks again
    term.sendKeys("Y");
    ASSERT_TRUE(term.waitFor([&] { return !exists(work + "/a.txt"); })) << term.screenDump();
    // Asking for b.txt as well keeps a blank or half-drawn screen from passing as a listing
    // without a.txt.
    EXPECT_TRUE(term.waitFor([&] { return !listed("a.txt") && listed("b.txt"); }))
        << term.screenDump();
    // A read-only file is protected; so is the parent entry.
    select("ro.txt");
    term.sendKeys("Alt-D y");
    expectError("Permission denied");
    EXPECT_EQ(read(ro), "keep\n");
    // The parent entry is refused before any question is asked, so no answer key is sent here.
    term.sendKeys("Home Home Alt-D");
    expectError("Cannot delete parent directory");
    // A long name is cut so that the question keeps its answers on screen.
    std::string longName(60, 'n');
    put(longName, "");
    // The long name was created while the browser was open, so the listing has to be read again
    // before select can find it.
    term.sendKeys("*");
    select(std::string(12, 'n') + "\u25BA");
    term.sendKeys("Alt-D");
    // Of the 60 letters 47 stay, and the mark takes one more cell. With 13 cells before the name
    // and 8 after it the question is 69 cells wide, which fits the 80 columns.
    EXPECT_TRUE(term.waitForRow(25, "Delete file \"" + std::string(47, 'n') + "\u25BA\" Yes/No"))
        << term.screenDump();
    term.sendKeys("y");
    EXPECT_TRUE(term.waitFor([&] { return !exists(work + "/" + longName); })) << term.screenDump();
}

TEST_F(Commands, DeleteOfADirectoryKeepsSubdirectoriesReadOnlyFilesAndLinkTargets) {
    put("keep.txt", "linked to\n");
    dir("d");
    dir("d/sub");
    put("d/plain.txt", "p\n");
    std::string ro = put("d/ro.txt", "r\n");
    chmod(ro.c_str(), 0444);
    // The target is relative to the directory d, so the link leads to keep.txt one level up.
    symlink("../keep.txt", (work + "/d/link").c_str());
    open();
    select("\u2193d");
    term.sendKeys("Alt-D");
    ASSERT_TRUE(term.waitForRow(25, "Delete directory \"d\" Yes/No")) << term.screenDump();
    term.sendKeys("y");
    // The plain file and the link go, while the subdirectory and the read-only file stay; they are
    // why the directory itself cannot be removed at the end.
    expectError("Directory not empty");
    EXPECT_FALSE(exists(work + "/d/plain.txt"));
    EXPECT_FALSE(exists(work + "/d/link"));
    EXPECT_TRUE(exists(work + "/d/sub"));
    EXPECT_EQ(read(ro), "r\n");
    EXPECT_EQ(read(work + "/keep.txt"), "linked to\n");
    // An empty directory goes.
    dir("empty");
    term.sendKeys("*");
    select("\u2193empty");
    term.sendKeys("Alt-D y");
    EXPECT_TRUE(term.waitFor([&] { return !exists(work + "/empty"); })) << term.screenDump();
}

TEST_F(Commands, RenameAndMoveNeverReplaceAnExistingName) {
    put("a.txt", "a\n");
    put("b.txt", "b\n");
    dir("sub");
    put("sub/a.txt", "other a\n");
    open();
    select("a.txt");
    // The system's plain rename replaces an existing file without a word, so the refusal has to be
    // the program's doing. Both files are read afterwards to show that neither was touched.
    answer("Alt-R", "Rename", "b.txt"); // typed over the offered name
    expectError("File exists");
    EXPECT_EQ(read(work + "/a.txt"), "a\n");
    EXPECT_EQ(read(work + "/b.txt"), "b\n");
    // The target is a directory, so the name that clashes is the a.txt inside it, not the
    // directory itself.
    answer("Alt-M", "Move To", "sub");
    expectError("File exists");
    EXPECT_EQ(read(work + "/a.txt"), "a\n");
    EXPECT_EQ(read(work + "/sub/a.txt"), "other a\n");
    // Esc keeps the name; a new name renames.
    term.sendKeys("Alt-R");
    ASSERT_TRUE(term.waitForRow(25, "Rename:[a.txt")) << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2"));
    answer("Alt-R", "Rename", "c.txt");
    ASSERT_TRUE(term.waitFor([&] { return exists(work + "/c.txt") && !exists(work + "/a.txt"); }));
    EXPECT_TRUE(term.waitFor([&] { return listed("c.txt"); })) << term.screenDump();
    select("\u2191..");
    term.sendKeys("Alt-R");
    expectError("Cannot rename parent directory");
    term.sendKeys("Alt-M");
    expectError("Cannot move parent directory");
}

// /dev/shm is a tmpfs, another file system than the temporary directory's.
class AcrossFileSystems : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        struct stat a {
        }, b{};
        // On a single file system a move is a mere rename and the copying would go untested, hence
        // the skip when the device numbers agree.
        if (stat("/dev/shm", &b) != 0 || stat(work.c_str(), &a) != 0 || a.st_dev == b.st_dev)
            GTEST_SKIP() << "no second file system at /dev/shm";
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        elsewhere = "/dev/shm/vis-fm-test-" + std::to_string(getpid());
        fs::create_directories(elsewhere);
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown runs after a skipped SetUp too, and the name is then still empty. The error
        // code keeps a failed removal from throwing.
        if (!elsewhere.empty())
            fs::remove_all(elsewhere, ec);
    }
    std::string elsewhere;
};

TEST_F(AcrossFileSystems, MoveCopiesThenDeletesTheSource) {
    std::string source = put("a.txt", "moving\n", "2023-07-01 12:00");
    dir("folder");
    open();
    select("a.txt");
    answer("Alt-M", "Move To", elsewhere);
    // The source is deleted last, so once it is gone the copy must be complete and can be checked
    // without a further wait.
    ASSERT_TRUE(term.waitFor([&] { return !exists(source); })) << term.screenDump();
    EXPECT_EQ(read(elsewhere + "/a.txt"), "moving\n");
    EXPECT_EQ(mtimeOf(elsewhere + "/a.txt"), utc("2023-07-01 12:00"));
    EXPECT_TRUE(term.waitFor([&] { return !listed("a.txt"); })) << term.screenDump();
    // A directory is not moved half.
    select("\u2193folder");
    answer("Alt-M", "Move To", elsewhere);
    expectError("Cannot move a directory to another file system");
    EXPECT_TRUE(exists(work + "/folder"));
    EXPECT_FALSE(exists(elsewhere + "/folder"));
}

TEST_F(AcrossFileSystems, FailedCopyInAMoveKeepsTheSource) {
    std::string source = put("big.bin", std::string(200000, 'x'));
    setTime(work, "2024-03-05 14:07");
    std::string command = "ulimit -f 64; trap '' XFSZ; exec '" + vis.exe() + "' '" + work + "'";
    ASSERT_TRUE(term.start({"/bin/sh", "-c", command}, options()));
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    select("big.bin");
    answer("Alt-M", "Move To", elsewhere);
    expectError("File too large");
    EXPECT_EQ(fs::file_size(source), 200000u);
    EXPECT_FALSE(exists(elsewhere + "/big.bin"));
    // The unfinished copy would lie beside the target, so the target's directory is searched, not
    // the source's.
    expectNoLeftovers(elsewhere);
}

TEST_F(Commands, DeletingLoadedFilesKeepsTheBufferListRight) {
    put("a.txt", "file a\n");
    put("b.txt", "file b\n");
    put("c.txt", "file c\n");
    open();
    // Loads the files in the order a, b, c, going back to the browser after each, so that c ends
    // up as the current one.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        select(name);
        term.sendKeys("Enter");
        ASSERT_TRUE(waitFileOnScreen(std::string("file ") + name[0])) << term.screenDump();
        term.sendKeys("+");
        ASSERT_TRUE(waitHeader(work + "/*"));
    }
    // c is current; deleting a keeps c current, and a is gone from the list.
    select("a.txt");
    term.sendKeys("Alt-D y");
    ASSERT_TRUE(term.waitFor([&] { return !listed("a.txt"); })) << term.screenDump();
    term.sendKeys("Esc");
    ASSERT_TRUE(waitFileOnScreen("file c")) << term.screenDump();
    // With a.txt dropped two files remain, so number 3 no longer exists.
    term.sendKeys("3");
    EXPECT_TRUE(term.waitForText("** Cannot jump to file 3 **")) << term.screenDump();
    // Renaming the current file away: the one before it (the last) shows.
    term.sendKeys("+");
    ASSERT_TRUE(waitHeader(work + "/*"));
    select("c.txt");
    // The buffer does not follow the file to its new name: c leaves the list, and b is the one
    // file still loaded.
    answer("Alt-R", "Rename", "z.txt");
    ASSERT_TRUE(term.waitFor([&] { return listed("z.txt"); })) << term.screenDump();
    term.sendKeys("Esc");
    ASSERT_TRUE(waitFileOnScreen("file b")) << term.screenDump();
    // Deleting the last loaded file: Esc has nothing to go back to.
    term.sendKeys("+");
    ASSERT_TRUE(waitHeader(work + "/*"));
    select("b.txt");
    term.sendKeys("Alt-D y");
    ASSERT_TRUE(term.waitFor([&] { return !listed("b.txt"); })) << term.screenDump();
    term.sendKeys("Esc");
    ASSERT_TRUE(term.waitExit());
    EXPECT_EQ(term.exitStatus(), 0);
}

TEST_F(Commands, ChangeDirectoryMakeDirectoryAndFileSpecWithTheirHistories) {
    dir("sub");
    put("sub/inner.txt", "");
    put("a.txt", "");
    put("b.log", "");
    open();
    answer("Alt-H", "Directory", "sub/");
    ASSERT_TRUE(waitHeader(work + "/sub/*")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return listed("inner.txt"); }));
    // The directory left is in the history: Up recalls it.
    term.sendKeys("Alt-H");
    ASSERT_TRUE(term.waitForRow(25, "Directory:[")) << term.screenDump();
    term.sendKeys("Up");
    // Waiting for the recalled path before Enter makes sure that the history supplied it, not an
    // empty answer.
    ASSERT_TRUE(term.waitForRow(25, "Directory:[" + work)) << term.screenDump();
    term.sendKeys("Enter");
    ASSERT_TRUE(waitHeader(" " + work + "/*")) << term.screenDump();
    answer("Alt-H", "Directory", "missing");
    expectError("No such file or directory");
    EXPECT_TRUE(waitHeader(" " + work + "/*"));

    answer("Alt-K", "MakeDir", "made");
    ASSERT_TRUE(term.waitFor([&] { return listed("\u2193made"); })) << term.screenDump();
    EXPECT_TRUE(fs::is_directory(work + "/made"));
    term.sendKeys("Alt-K");
    ASSERT_TRUE(term.waitForRow(25, "MakeDir:[")) << term.screenDump();
    term.sendKeys("Up Enter"); // the same name again, from the history
    expectError("File exists");
    term.sendKeys("Ins");
    ASSERT_TRUE(term.waitForRow(25, "MakeDir:[")) << term.screenDump();
    term.sendKeys("Esc");
    EXPECT_TRUE(term.waitForRow(25, "Vistrel/2"));

    answer("Alt-F", "FileSpec", "*.txt");
    ASSERT_TRUE(waitHeader(work + "/*.txt")) << term.screenDump();
    // With a pattern in force a star stands directly before one of the header's bars, where the
    // header of a full listing has a space.
    EXPECT_NE(term.row(1).find("*\u2502"), std::string::npos) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] {
        // The pattern applies to files alone; the directory stays listed although its name does
        // not match.
        return listed("a.txt") && !listed("b.log") && listed("\u2193sub");
    })) << term.screenDump();
    answer("Alt-F", "FileSpec", "*");
    ASSERT_TRUE(waitHeader(work + "/*")) << term.screenDump();
    EXPECT_TRUE(term.waitFor([&] { return listed("b.log"); }));
    term.sendKeys("Alt-F");
    ASSERT_TRUE(term.waitForRow(25, "FileSpec:[")) << term.screenDump();
    // The newest entry comes first: one Up gives the star just entered, the second gives *.txt.
    term.sendKeys("Up Up Enter");
    ASSERT_TRUE(waitHeader(work + "/*.txt")) << term.screenDump();
}

TEST_F(Commands, EditRunsTheStylesEditorAndTheFileOnScreenIsReadAgain) {
    std::string editor = vis.write("ed.sh", "#!/bin/sh\nprintf 'edited\\n' > \"$1\"\n");
    chmod(editor.c_str(), 0755);
    // The style file has to be in place before open, as the program is started there.
    vis.write("vis.set", "Style All (*) {\n    EDITOR\n    => " + editor + "\n}\n");
    put("a.txt", "original\n");
    dir("sub");
    open();
    select("a.txt");
    term.sendKeys("Enter");
    ASSERT_TRUE(waitFileOnScreen("original")) << term.screenDump();
    term.sendKeys("+");
    ASSERT_TRUE(waitHeader(work + "/*"));
    term.sendKeys("Alt-E");
    ASSERT_TRUE(term.waitFor([&] { return read(work + "/a.txt") == "edited\n"; }))
        << term.screenDump();
    // The browser is drawn again after the editor.
    EXPECT_TRUE(term.waitFor([&] { return listed("a.txt") && listed("\u2193sub"); }))
        << term.screenDump();
    select("\u2193sub");
    term.sendKeys("Alt-E");
    expectError("Can't edit directories");
    // The viewer loaded the original text before the edit, so seeing the new text proves that the
    // file was read again.
    term.sendKeys("Esc");
    EXPECT_TRUE(waitFileOnScreen("edited")) << term.screenDump();
}

} // namespace
