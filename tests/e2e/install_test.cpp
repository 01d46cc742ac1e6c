// The installer as a user meets it: the welcome screen and the menu, the
// folders edited in their field, both builds installed from the
// distribution tree into new folders, the installed viewer started on the
// read-me file, and every way the copy stops short.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "install_e2e.h"
#include "pty_terminal.h"

using namespace install_e2e;

namespace {

// The terminal helper reports colours in the PC text-mode numbering, where 1 is blue and 4 is red,
// not in the ANSI order, where those two are swapped. Expected values must be written in the same
// numbering.
constexpr int black = 0, red = 4, lightGrey = 7, white = 15;

// The current item's line is white on black, the others black on grey.
bool isCurrent(const PtyTerminal& term, int row) {
    // One cell stands for the whole row: column 9 lies inside the menu line, so its two colours
    // tell the highlight apart from the black on grey of the other items.
    return term.fg(9, row) == white && term.bg(9, row) == black;
}

// The installed viewer shows the read-me file: its first line on row 2.
bool showsReadme(const PtyTerminal& term) {
    // Both rows must match. Row 25 has to begin with the viewer's name, while the installer's
    // legends there begin with a space, so an installer screen never passes for the started
    // viewer.
    return term.rowTrimmed(2) == "Vistrel/2 for Linux, version 2.11" &&
           term.row(25).find("Vistrel/2 for Linux") == 0;
}

// Without an edit the target is HOME/bre, and HOME is a fresh folder, so an empty home shows that
// nothing was copied.
TEST(Installer, WelcomeScreenShowsTheTitleBoxAndLegendAndEscCopiesNothing) {
    Session s;
    s.startAtWelcome();
    EXPECT_NE(s.term.row(2).find("Kestrin's Vistrel/2 for Linux Installation"), std::string::npos)
        << s.term.screenDump();
    EXPECT_NE(s.term.row(10).find("Welcome to Kestrin's Vistrel/2 for Linux installation"),
              std::string::npos);
    // Cells are addressed column first, then row, both counted from 1.
    EXPECT_EQ(s.term.charAt(1, 4), U'\u2592'); // the background
    EXPECT_EQ(s.term.fg(1, 4), 1);
    // The legend reads " ENTER-Continue  ESC-Cancel": column 1 is a space, ENTER fills columns 2
    // to 6 and the dash is on 7. Column 2 therefore samples a key name and column 7 the plain text
    // after it.
    EXPECT_EQ(s.term.fg(2, 25), red); // "ENTER" of the legend
    EXPECT_EQ(s.term.bg(2, 25), lightGrey);
    EXPECT_EQ(s.term.fg(7, 25), black); // "-Continue"
    s.term.sendKeys("Esc");
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_EQ(s.term.exitStatus(), 0);
    EXPECT_FALSE(s.term.altScreen());
    EXPECT_TRUE(namesIn(s.home.path()).empty());
}

TEST(Installer, EscInTheMenuCopiesNothing) {
    Session s;
    s.startAtMenu();
    // The default paths are expected in full, so the temporary home must have a path short enough
    // not to be shortened with ".../" in the value field.
    EXPECT_NE(s.term.row(6).find("Vistrel/2 directory...        [ " + s.defaultInstallDir() + " ]"),
              std::string::npos)
        << s.term.screenDump();
    EXPECT_NE(s.term.row(7).find("DLL Installation              [ No ]"), std::string::npos);
    EXPECT_NE(s.term.row(8).find("[ " + s.defaultInstallDir() + "/dll ]"), std::string::npos);
    s.term.sendKeys("Esc");
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_EQ(s.term.exitStatus(), 0);
    EXPECT_TRUE(namesIn(s.home.path()).empty());
}

TEST(Installer, UpAndDownWrapAndTheDescriptionFollowsTheItem) {
    Session s;
    s.startAtMenu();
    ASSERT_TRUE(isCurrent(s.term, 6)) << s.term.screenDump();
    EXPECT_NE(s.term.row(21).find("Press ENTER to specify the directory where the Vistrel/2 "
                                  "2.11 files should"),
              std::string::npos)
        << s.term.screenDump();
    // Position 0 ties the match to the frame's left edge: the description wraps, and its second
    // row holds just the remaining words.
    EXPECT_EQ(s.term.row(22).find("\u2502 be placed.  "), 0u) << s.term.screenDump();

    // The items sit on rows 6, 7, 8 and 10, so Up from the first lands on row 10. Waiting for both
    // rows avoids accepting a screen where one highlight is drawn and the other not yet removed.
    s.term.sendKeys("Up");
    ASSERT_TRUE(s.term.waitFor([&] { return isCurrent(s.term, 10) && !isCurrent(s.term, 6); }))
        << s.term.screenDump();
    EXPECT_EQ(s.term.fg(9, 6), black);
    EXPECT_EQ(s.term.bg(9, 6), lightGrey);
    ASSERT_TRUE(s.term.waitForRow(21, "\u2502 Press ENTER to begin installation"))
        << s.term.screenDump();

    s.term.sendKeys("Down");
    ASSERT_TRUE(s.term.waitFor([&] { return isCurrent(s.term, 6) && !isCurrent(s.term, 10); }))
        << s.term.screenDump();

    // Enter on item 2 switches the build, and its description says what
    // Enter would choose next.
    s.term.sendKeys("Down");
    // Seeing this description proves that Down was handled, so the Enter that follows acts on the
    // build item and not on the folder above it.
    ASSERT_TRUE(s.term.waitForRow(21, "\u2502 Press ENTER to select the DLL based version"))
        << s.term.screenDump();
    s.term.sendKeys("Enter");
    ASSERT_TRUE(s.term.waitForRow(21, "\u2502 Press ENTER to select the non-DLL based version"))
        << s.term.screenDump();
    EXPECT_NE(s.term.row(7).find("[ Yes ]"), std::string::npos);
    s.term.sendKeys("Enter");
    ASSERT_TRUE(s.term.waitForRow(21, "\u2502 Press ENTER to select the DLL based version"))
        << s.term.screenDump();
    EXPECT_NE(s.term.row(7).find("[ No ]"), std::string::npos);
    s.term.sendKeys("Esc");
    ASSERT_TRUE(s.term.waitExit());
}

TEST(Installer, AnEditedFolderShowsInTheMenuAndEscInTheFieldKeepsIt) {
    Session s;
    s.startAtMenu();
    // setFolder empties the field before typing, so the result does not depend on the folder shown
    // before.
    s.setFolder(6, "/opt/new place");
    ASSERT_TRUE(s.term.waitFor([&] {
        return s.term.row(6).find("[ /opt/new place ]") != std::string::npos;
    })) << s.term.screenDump();

    // Typed over, then Esc: the field's cells go back and the folder stays.
    s.term.sendKeys("Enter");
    ASSERT_TRUE(s.term.waitFor([&] { return s.fieldOpen(6); })) << s.term.screenDump();
    EXPECT_NE(s.term.row(6).find("/opt/new place"), std::string::npos);
    // The field opens with the cursor behind the present text, so the typed part is appended and
    // the wait looks for both joined.
    s.term.sendText("/elsewhere");
    ASSERT_TRUE(s.term.waitForText("/opt/new place/elsewhere")) << s.term.screenDump();
    s.term.sendKeys("Esc");
    ASSERT_TRUE(s.term.waitFor([&] { return s.fieldClosed(6); })) << s.term.screenDump();
    EXPECT_NE(s.term.row(6).find("[ /opt/new place ]"), std::string::npos) << s.term.screenDump();
    // Column 8 of row 5 held the field's top-left corner. The horizontal double line there shows
    // that the menu's own border was put back.
    EXPECT_EQ(s.term.charAt(8, 5), U'\u2550');
    EXPECT_TRUE(isCurrent(s.term, 6));

    // A folder longer than the value field shows its end.
    std::string deep = "/srv/" + std::string(60, 'd') + "/tail";
    // The path has 5 + 60 + 5 = 70 characters. Its last 28 are 23 times "d" and "/tail", which
    // with ".../" in front make 32 columns.
    s.setFolder(6, deep);
    ASSERT_TRUE(s.term.waitFor([&] {
        return s.term.row(6).find("[ .../" + deep.substr(deep.size() - 28) + " ]") !=
               std::string::npos;
    })) << s.term.screenDump();
    s.term.sendKeys("Esc");
    ASSERT_TRUE(s.term.waitExit());
    // Choosing folders creates none of them; that is left to the copy.
    EXPECT_TRUE(namesIn(s.home.path()).empty());
}

TEST(Installer, TheStaticBuildInstallsIntoNewFoldersAndShowsTheReadme) {
    Session s;
    s.startAtMenu();
    // Neither level exists and both names hold spaces, so the installer has to create nested
    // folders and keep the path in one piece.
    std::string target = s.home.path() + "/two levels/of new folders";
    s.setFolder(6, target);
    // "I" from another item starts at once; the x typed meanwhile is read
    // and dropped by the copy (it would end the viewer).
    s.term.sendKeys("Down Down");
    // The highlight must have reached row 8 first; otherwise this would not show that "I" works
    // away from the start item.
    ASSERT_TRUE(s.term.waitFor([&] { return isCurrent(s.term, 8); })) << s.term.screenDump();
    s.term.sendText("Ix");
    ASSERT_TRUE(s.term.waitFor([&] { return showsReadme(s.term); }, 30000)) << s.term.screenDump();

    // namesIn returns sorted names, so the expected list is sorted too, which puts "vis" before
    // "vis.1". Comparing whole lists also catches a surplus file, such as a library.
    EXPECT_EQ(namesIn(target), [] {
        auto names = dataFiles();
        names.push_back("vis");
        std::sort(names.begin(), names.end());
        return names;
    }());
    // The static program comes from Linux/vis and the dynamic one from Linux/DLL/vis; comparing
    // the bytes tells which build was installed.
    EXPECT_EQ(readFile(target + "/vis"), readFile(distDir() + "/Vistrel/Linux/vis"));
    EXPECT_EQ(readFile(target + "/vis.set"), readFile(distDir() + "/Vistrel/vis.set"));
    EXPECT_TRUE(fs::status(target + "/vis").permissions() != fs::perms::none &&
                (fs::status(target + "/vis").permissions() & fs::perms::owner_exec) !=
                    fs::perms::none);
    // No library anywhere: not in the default library folder, not beside.
    EXPECT_FALSE(fs::exists(s.defaultInstallDir()));

    s.term.sendKeys("q");
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_EQ(s.term.exitStatus(), 0);
    EXPECT_FALSE(s.term.altScreen());
    // The last screen of the installer stays, the report in it.
    EXPECT_NE(s.term.screenText().find(" Copying "), std::string::npos) << s.term.screenDump();
}

// Session removes LD_LIBRARY_PATH from the environment, so a value inherited from the test run
// cannot help the viewer find its library.
TEST(Installer, TheDynamicBuildFindsItsLibraryInTheChosenFolder) {
    Session s;
    s.startAtMenu();
    std::string programs = s.home.path() + "/apps/vistrel";
    std::string libraries = s.home.path() + "/shared libs/brelib";
    s.setFolder(6, programs);
    // From row 6 this moves to the build item, switches it to the dynamic build and moves on to
    // the library folder on row 8.
    s.term.sendKeys("Down Enter Down");
    ASSERT_TRUE(s.term.waitFor([&] { return isCurrent(s.term, 8); })) << s.term.screenDump();
    s.setFolder(8, libraries);
    // Just the end of the path is compared, because a long one is shown with its beginning cut
    // off.
    ASSERT_TRUE(s.term.waitFor([&] {
        return s.term.row(8).find("/shared libs/brelib ]") != std::string::npos;
    })) << s.term.screenDump();
    EXPECT_NE(s.term.row(7).find("[ Yes ]"), std::string::npos);
    s.term.sendKeys("Down");
    ASSERT_TRUE(s.term.waitFor([&] { return isCurrent(s.term, 10); })) << s.term.screenDump();
    // Here the copy starts with Enter on the last item, the other way besides the "I" key.
    s.term.sendKeys("Enter");
    // The library folder is not beside the program: only LD_LIBRARY_PATH,
    // set by the installer, lets the viewer start.
    ASSERT_TRUE(s.term.waitFor([&] { return showsReadme(s.term); }, 30000)) << s.term.screenDump();

    auto expected = dataFiles();
    expected.push_back("vis");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(programs), expected);
    EXPECT_EQ(readFile(programs + "/vis"), readFile(distDir() + "/Vistrel/Linux/DLL/vis"));
    // The list must hold the library alone: data files belong in the program folder.
    EXPECT_EQ(namesIn(libraries), std::vector<std::string>{"libbrelib10.so.1"});
    EXPECT_EQ(readFile(libraries + "/libbrelib10.so.1"),
              readFile(distDir() + "/Vistrel/Linux/DLL/libbrelib10.so.1"));
    s.term.sendKeys("q");
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_EQ(s.term.exitStatus(), 0);
}

TEST(Installer, AFileMissingFromTheDistributionStopsTheCopyWithFailed) {
    // The file is removed from a private copy, which leaves the build's tree whole for the other
    // tests. The installer is started from that copy and reads its files there.
    DistCopy dist;
    fs::remove(dist.root() + "/Vistrel/vis.hlp");
    Session s(dist.installer());
    // This equals the default folder, so the menu needs no edit before the copy starts.
    std::string target = s.home.path() + "/bre";
    fs::create_directories(target);
    {
        std::ofstream earlier(target + "/vis.hlp");
        earlier << "the help installed before";
    }
    s.startAtMenu();
    s.term.sendKeys("i");
    // The line is longer than the report window is wide. waitForReport joins the window's rows
    // without separators, so a path broken across two rows still matches.
    ASSERT_TRUE(s.waitForReport(dist.root() + "/Vistrel/vis.hlp => " + target + "/vis.hlp, failed"))
        << s.term.screenDump();
    ASSERT_TRUE(s.term.waitForRow(25, " ESC-Cancel")) << s.term.screenDump();
    // It waits for a key before it ends.
    EXPECT_TRUE(s.term.running());
    EXPECT_EQ(readFile(target + "/vis.hlp"), "the help installed before");
    // This list depends on the copy order: file_id.diz, license.doc and vis.doc come before
    // vis.hlp, and the rest would come after it. The vis.hlp listed is the earlier one.
    EXPECT_EQ(namesIn(target),
              (std::vector<std::string>{"file_id.diz", "license.doc", "vis.doc", "vis.hlp"}));
    // The legend names ESC, but another key ends the installer as well, and with status 0 although
    // the copy failed.
    s.term.sendKeys("Space");
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_EQ(s.term.exitStatus(), 0);
}

TEST(Installer, ATargetFolderThatIsAFileCannotBeMade) {
    Session s;
    std::string target = s.home.path() + "/taken";
    {
        std::ofstream file(target);
        file << "a file, not a folder";
    }
    s.startAtMenu();
    // The chosen folder lies below a regular file, so creating the tree fails at "taken" itself.
    s.setFolder(6, target + "/vis");
    s.term.sendKeys("i");
    ASSERT_TRUE(s.waitForReport("Failed to make target directory tree")) << s.term.screenDump();
    EXPECT_TRUE(s.term.running());
    s.term.sendKeys("Enter");
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_EQ(readFile(target), "a file, not a folder");
}

TEST(Installer, EscDuringTheCopyStopsItAfterTheFileInHand) {
    Session s;
    s.startAtMenu();
    // Esc comes with the key that starts the copy, so it waits when the
    // first file is done.
    s.term.sendBytes("i\x1b");
    ASSERT_TRUE(s.waitForReport("/file_id.diz, user abort")) << s.term.screenDump();
    EXPECT_TRUE(s.term.running());
    // The file in hand is finished and kept; stopping does not remove what was already copied.
    EXPECT_EQ(namesIn(s.defaultInstallDir()), std::vector<std::string>{"file_id.diz"});
    s.term.sendKeys("Enter");
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_EQ(s.term.exitStatus(), 0);
}

TEST(Installer, RefusesATerminalSmallerThan80By25) {
    // Each pair misses the minimum by one in a single dimension, so the row check and the column
    // check are tested apart.
    for (auto [rows, cols] : {std::pair{24, 80}, std::pair{25, 79}}) {
        SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
        Session s(distDir() + "/install", rows, cols);
        // The plain start is used because no welcome screen will appear to wait for.
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
        EXPECT_EQ(s.term.exitStatus(), 1);
        // The message has 71 characters and fits on one row even at 79 columns, so it can be
        // searched for unbroken.
        EXPECT_NE(s.term.screenText().find(
                      "install: the terminal must be at least 80 columns wide and 25 rows high"),
                  std::string::npos)
            << s.term.screenDump();
        EXPECT_FALSE(s.term.altScreen());
    }
}

TEST(Installer, ASignalGivesTheTerminalBack) {
    Session s;
    s.startAtMenu();
    // SIGTERM's default action would end the process with the alternate screen still on, so the
    // check below requires the installer to restore the terminal before it ends.
    s.term.kill(SIGTERM);
    ASSERT_TRUE(s.term.waitExit()) << s.term.screenDump();
    EXPECT_FALSE(s.term.altScreen());
    EXPECT_TRUE(namesIn(s.home.path()).empty());
}

} // namespace
