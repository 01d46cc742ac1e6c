/*
 * Exercises the settings record from memory to disk: encoding, decoding, loading, saving and the
 * choice of the file's location. Most tests turn a Settings into a list of integers with fields()
 * and compare whole lists, so a wrong value is reported with its place in the record. The save
 * tests work on real files, under a name that holds the process id or in a Folder that is emptied
 * before and removed after use. Failures of single save steps are injected and cleared again right
 * after the call that should meet them.
 */
#include "viewer/app/settings.h"

#include "platform/replacefile.h"

#include "scopedenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Named after the process: test cases run in parallel, also from other builds.
std::string tempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name))
        .string();
}

// ASSERT_NE needs a void function and leaves only this helper: after a failed open the calling
// test runs on without its file.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that cannot be opened gives an empty vector, which the callers' comparisons of size or
// contents then report.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    // An int, so that the byte 0xFF (255) stays distinct from the negative EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
}

// Writes the value over field number `field`, low byte first. The vector must already hold 4 *
// field + 4 bytes. Field 8 with value 9 puts 9 in byte 32 and 0 in bytes 33 to 35; -1 becomes four
// bytes of 0xFF.
void putLE(std::vector<unsigned char>& bytes, int field, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; b++)
        bytes[4 * field + b] = static_cast<unsigned char>(v >> (8 * b));
}

// A record in which every field holds a valid value different from its default.
Settings changedSettings() {
    Settings s;
    s.sound = 1;
    s.regexpSearch = 1;
    s.view.foregndColor = 14;
    s.view.backgndColor = 1;
    s.view.selectedForegndColor = 15;
    s.view.selectedBackgndColor = 4;
    s.statusForegndColor = 11;
    s.statusBackgndColor = 5;
    // The upper edge: OutOfRangeValuesKeepTheDefault expects 21 to be refused.
    s.view.tabWidth = 20;
    s.view.expandTabs = 0;
    s.lastSearchCaseSensitive = 1;
    s.keepFilesLoaded = 1;
    s.view.topLineFormat = 2;
    s.view.textWithLayout = 0;
    s.view.boldColor = 12;
    s.view.underlineColor = 9;
    s.view.boldUnderlineColor = 13;
    s.view.highBitFilter = 1;
    s.driveBarForegndColor = 6;
    s.driveBarBackgndColor = 8;
    s.hotKeyForegndColor = 2;
    s.hotKeyBackgndColor = 3;
    s.fileListForegndColor = 10;
    s.fileListBackgndColor = 9;
    s.fileCursorForegndColor = 1;
    s.fileCursorBackgndColor = 2;
    return s;
}

// Goes through encodeSettings, so index i is the field's number in the file, the same number that
// putLE and the test cases use.
std::vector<int32_t> fields(const Settings& s) {
    unsigned char bytes[settingsFileSize];
    encodeSettings(s, bytes);
    std::vector<int32_t> out;
    // The top byte is made unsigned before its shift, since 0xFF << 24 does not fit in an int.
    // Four bytes of 0xFF come back as -1.
    for (int i = 0; i < settingsFieldCount; i++)
        out.push_back(static_cast<int32_t>(bytes[4 * i] | bytes[4 * i + 1] << 8 |
                                           bytes[4 * i + 2] << 16 |
                                           static_cast<uint32_t>(bytes[4 * i + 3]) << 24));
    return out;
}

} // namespace

// The list is in file order, so it pins the layout as well as the values: swapping two fields with
// different defaults fails here too.
TEST(Settings, DefaultsAreTheBuiltInTable) {
    // The tab width is 8, as on every Linux terminal.
    std::vector<int32_t> expected = {0, 0,  7, 0,  0, 7, 0, 7,  8, 1, 0, 0, 0,
                                     1, 15, 3, 10, 0, 0, 7, 15, 7, 7, 0, 0, 7};
    EXPECT_EQ(fields(Settings()), expected);
}

TEST(Settings, SavedFileIsExactly104LittleEndianBytesAndReadsBack) {
    std::string path = tempPath("vis_settings_roundtrip.ini");
    Settings saved = changedSettings();
    saved.view.tabWidth = 12;
    ASSERT_EQ(saveSettings(path.c_str(), saved), 1);
    std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 104u);
    // The tab width is field 8 and starts at byte 4 * 8 = 32.
    EXPECT_EQ(bytes[32], 12);
    EXPECT_EQ(bytes[33], 0);
    EXPECT_EQ(bytes[34], 0);
    EXPECT_EQ(bytes[35], 0);
    EXPECT_EQ(bytes[40], 1); // lastSearchCaseSensitive

    // Starts from the defaults, from which every saved field differs, so a field that loading
    // skipped would show.
    Settings loaded;
    ASSERT_EQ(loadSettings(path.c_str(), loaded), 1);
    EXPECT_EQ(fields(loaded), fields(saved));
    std::remove(path.c_str());
}

TEST(Settings, SaveTruncatesALongerFile) {
    std::string path = tempPath("vis_settings_truncate.ini");
    // Longer than a record on purpose: a save that only overwrote the start would leave 500 bytes.
    writeBytes(path, std::vector<unsigned char>(500, 0xAA));
    ASSERT_EQ(saveSettings(path.c_str(), Settings()), 1);
    EXPECT_EQ(readBytes(path).size(), 104u);
    std::remove(path.c_str());
}

TEST(Settings, MissingFileLeavesDefaultsAndUnwritableFileFails) {
    Settings s;
    EXPECT_EQ(loadSettings("/nonexistent-dir/vis.ini", s), 0);
    EXPECT_EQ(fields(s), fields(Settings()));
    // A plain file where the folder should be: no one can make the folder.
    std::string file = tempPath("vis_settings_not_a_folder");
    writeBytes(file, {1, 2, 3});
    // ENOTDIR comes from the plain file in the middle of the path. Unlike a missing permission,
    // this stops root as well.
    int error = 0;
    EXPECT_EQ(saveSettings((file + "/vis/vis.ini").c_str(), s, &error), 0);
    EXPECT_EQ(error, ENOTDIR);
    std::remove(file.c_str());
}

TEST(Settings, FileOfAnotherSizeSuppliesOnlyItsWholeFields) {
    const std::vector<int32_t> full = fields(changedSettings());
    const std::vector<int32_t> defaults = fields(Settings());
    for (size_t size : {0u, 3u, 4u, 7u, 36u, 50u, 103u, 104u, 150u}) {
        SCOPED_TRACE(size);
        // At least 104 bytes long at first, so that putLE can write every field; the resize below
        // then cuts the record short or pads it with zeros.
        std::vector<unsigned char> bytes(std::max<size_t>(size, 104), 0);
        for (int i = 0; i < settingsFieldCount; i++)
            putLE(bytes, i, full[i]);
        bytes.resize(size, 0);
        std::string path = tempPath("vis_settings_size.ini");
        writeBytes(path, bytes);
        Settings s;
        // Even an empty file counts as loaded; it just supplies no field.
        ASSERT_EQ(loadSettings(path.c_str(), s), 1);
        std::vector<int32_t> got = fields(s);
        // A field cut in the middle does not count: 50 bytes supply 50 / 4 = 12 fields, and the 2
        // bytes left over are ignored. Beyond 104 bytes nothing more is read, so 150 bytes supply
        // 26.
        size_t supplied = std::min<size_t>(size, 104) / 4;
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_EQ(got[i], i < supplied ? full[i] : defaults[i]) << "field " << i;
        std::remove(path.c_str());
    }
}

// Each case spoils one field of an otherwise valid record. That field must fall back to its
// default while the others are still taken, so one bad value does not cost the user the rest.
TEST(Settings, OutOfRangeValuesKeepTheDefault) {
    struct Case {
        int field;
        int32_t value;
    };
    // Several values lie just past an accepted one: tab width 21 after 20, layout 3 after 2,
    // colour 16 after 15, switch 2 after 1.
    const Case cases[] = {
        {8, 0},  {8, 21},  {8, -1},   {8, 0x7FFFFFFF}, // tab width
        {12, 3}, {12, -1},                             // top-line layout
        {2, 16}, {3, -1},  {25, 255},                  // colours
        {0, 2},  {9, -1},  {13, 7},                    // switches
    };
    const std::vector<int32_t> changed = fields(changedSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " value " << c.value);
        std::vector<unsigned char> bytes(104);
        for (int i = 0; i < settingsFieldCount; i++)
            putLE(bytes, i, changed[i]);
        putLE(bytes, c.field, c.value);
        Settings s;
        decodeSettings(bytes.data(), 104, s);
        std::vector<int32_t> got = fields(s);
        for (int i = 0; i < settingsFieldCount; i++)
            EXPECT_EQ(got[i], i == c.field ? fields(Settings())[i] : changed[i]) << "field " << i;
        EXPECT_GE(s.view.tabWidth, 1);
    }
}

namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed with what it holds.
struct Folder {
    // The path is the same for every Folder of a process, so two must not be alive at once: the
    // second would empty the first. Clearing it first also removes what an aborted run with the
    // same process id left.
    Folder() : path(tempPath("vis_settings_folder")) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // A test may have made the folder read-only, and then its entries could not be deleted, so the
    // owner's rights come back first. The error_code forms report failures without throwing from a
    // destructor.
    ~Folder() {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(path))
            all.push_back(entry.path().filename().string());
        // A directory iterator promises no order, and the callers compare whole lists.
        std::sort(all.begin(), all.end());
        return all;
    }
    std::string path;
};

TEST(SettingsFileLocation, BesideTheProgramWhenThereOrWritableElseTheUsersFolder) {
    Folder folder;
    Environment xdg("XDG_CONFIG_HOME", "/home/u/cfg");
    Environment home("HOME", "/home/u");
    std::string beside = folder.file("vis.ini");
    // A writable folder, with or without the file.
    EXPECT_EQ(std::string(settingsFileLocation(beside.c_str())), beside);
    // A folder that does not exist (as good as read-only): the user's.
    std::string gone = folder.file("gone/vis.ini");
    EXPECT_EQ(std::string(settingsFileLocation(gone.c_str())), "/home/u/cfg/vis/vis.ini");
    {
        // A relative XDG_CONFIG_HOME is passed over in favour of .config below HOME. Without HOME
        // too, the path beside the program comes back, although its folder does not exist. The
        // block ends these values, as the checks below expect /home/u/cfg again.
        Environment relative("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(std::string(settingsFileLocation(gone.c_str())), "/home/u/.config/vis/vis.ini");
        Environment noHome("HOME", nullptr);
        EXPECT_EQ(std::string(settingsFileLocation(gone.c_str())), gone);
    }
    if (geteuid() != 0) {
        // A read-only folder: the file there is still used; without it, the
        // user's folder. (Root writes in any folder.)
        writeBytes(beside, std::vector<unsigned char>(104, 0));
        // Only after the file was written, since this takes the write permission away. Execute
        // stays, or nothing in the folder could be reached.
        fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(std::string(settingsFileLocation(beside.c_str())), beside);
        std::string other = folder.file("other.ini");
        EXPECT_EQ(std::string(settingsFileLocation(other.c_str())), "/home/u/cfg/vis/vis.ini");
    }
}

TEST(SaveSettings, MakesTheMissingFoldersOfTheUsersConfiguration) {
    Folder folder;
    // Two levels are missing, config and vis, and the save has to make both.
    std::string path = folder.file("config/vis/vis.ini");
    ASSERT_EQ(saveSettings(path.c_str(), changedSettings()), 1);
    EXPECT_EQ(readBytes(path).size(), 104u);
    Settings loaded;
    ASSERT_EQ(loadSettings(path.c_str(), loaded), 1);
    EXPECT_EQ(fields(loaded), fields(changedSettings()));
}

TEST(SaveSettings, AFailedStepLeavesTheOldFileWholeAndNoTemporaryFile) {
    const SysReplaceStep steps[] = {SysReplaceStep::createTemporary, SysReplaceStep::write,
                                    SysReplaceStep::sync, SysReplaceStep::rename};
    for (SysReplaceStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        Folder folder;
        std::string path = folder.file("vis.ini");
        std::vector<unsigned char> old(104, 0);
        // A tab width of 9 sets the old record apart from the new one, which has 20, and from a
        // file of plain zeros.
        putLE(old, 8, 9);
        writeBytes(path, old);
        sysInjectReplaceFailure(step, ENOSPC);
        int error = 0;
        EXPECT_EQ(saveSettings(path.c_str(), changedSettings(), &error), 0);
        // Cleared before the checks, so that no later save can meet the injected failure.
        sysClearReplaceFailures();
        EXPECT_EQ(error, ENOSPC);
        EXPECT_EQ(readBytes(path), old);
        // A temporary file left in the folder would show up as a second name.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"vis.ini"});
    }
    // A folder that cannot be made.
    Folder folder;
    sysInjectReplaceFailure(SysReplaceStep::makeDirectory, EACCES);
    int error = 0;
    EXPECT_EQ(saveSettings(folder.file("new/vis.ini").c_str(), Settings(), &error), 0);
    sysClearReplaceFailures();
    EXPECT_EQ(error, EACCES);
}

TEST(SaveSettings, KeepsThePermissionsOfTheFileItReplaces) {
    Folder folder;
    std::string path = folder.file("vis.ini");
    writeBytes(path, std::vector<unsigned char>(104, 0));
    // Mode 0640 differs from the 0600 that mkstemp gives and from the usual 0644. As the save
    // renames a new file over the old one, the mode has to be carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(saveSettings(path.c_str(), changedSettings()), 1);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The size of the target decides: 104 bytes are written through the link, while 14 or 105 bytes,
// or no target, make the save replace the link itself. The save succeeds in each case.
TEST(SaveSettings, FollowsALinkOnlyToASettingsFile) {
    struct Case {
        const char* name;
        std::string target; // contents of the link's target; empty: no target
        bool followed;
    };
    const Case cases[] = {
        {"a settings record", std::string(104, '\0'), true},
        {"a text of the user's", "precious text\n", false},
        {"a file of 105 bytes", std::string(105, 'x'), false},
        {"a dangling link", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        std::string target = folder.file("target");
        if (!c.target.empty())
            writeBytes(target, std::vector<unsigned char>(c.target.begin(), c.target.end()));
        std::string link = folder.file("vis.ini");
        fs::create_symlink(target, link);
        ASSERT_EQ(saveSettings(link.c_str(), changedSettings()), 1);
        unsigned char expected[settingsFileSize];
        encodeSettings(changedSettings(), expected);
        std::vector<unsigned char> record(expected, expected + settingsFileSize);
        if (c.followed) {
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(readBytes(target), record);
        } else {
            // The link is replaced by the record; its target is untouched.
            EXPECT_FALSE(fs::is_symlink(link));
            EXPECT_EQ(readBytes(link), record);
            // For the dangling link this also checks that the save did not create the missing
            // target.
            EXPECT_EQ(fs::exists(target), !c.target.empty());
            if (!c.target.empty()) {
                EXPECT_EQ(readBytes(target),
                          std::vector<unsigned char>(c.target.begin(), c.target.end()));
            }
        }
    }
}

} // namespace
