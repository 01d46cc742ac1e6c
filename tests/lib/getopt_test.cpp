/*
 * Checks option parsing against two tables, the printed option list and the formatting of revision
 * keywords. parse() calls getopt() until it returns -1 and gathers codes, arguments and the final
 * index for comparison with expected rows. SWITCHCHAR and the mode set by getoptErr() steer the
 * results, so the fixture resets both around its tests. With reporting on, an error ends the
 * process, so those tests parse in a child process.
 */
#include "options.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The viewer's own table.
option viewerOptions[] = {
    {0, 0, "?", "?", "display this screen"},
    {0, 1, "ignorestdin", "ignorestdin", "ignore stdin"},
    {2, 2, "raw", "raw stylename", "disables filter for stylename"},
    {2, 3, "nosyntax", "nosyntax stylename", "disables syntax highlighting for stylename"},
    {2, 4, "search", "search regexp|plain", "sets searches regular expressions or plain"},
    {2, 5, "textwithlayout", "textwithlayout on|off", "turn textwithlayout on/off"},
    {2, 6, "highbit", "highbit on|off", "turn highbit filter on/off"},
    {0, 0, nullptr, nullptr, nullptr},
};

// Kinds 0, 1 and 2, and a name that is a prefix of another.
option mixedOptions[] = {
    {0, 10, "list", "list", "plain switch"},
    {1, 11, "sound", "sound[+|-|:x]", "optional argument"},
    {2, 12, "name", "name text", "required argument"},
    {0, 13, "file", "file", "prefix of the next name"},
    {0, 14, "filer", "filer", "longer name"},
    {0, 0, nullptr, nullptr, nullptr},
};

struct Parsed {
    std::vector<std::pair<int, std::string>> options; // code and argument
    int index;                                        // first word that is not an option
};

Parsed parse(const std::vector<std::string>& words, option* table = viewerOptions) {
    std::vector<std::string> storage = {"vis"};
    storage.insert(storage.end(), words.begin(), words.end());
    // These pointers lead into the strings of storage, which therefore must be complete before the
    // loop; a later insertion could move them and leave argv dangling.
    std::vector<char*> argv;
    for (auto& w : storage)
        argv.push_back(w.data());
    // getopt() is given no word count, so this null pointer marks the end.
    argv.push_back(nullptr);
    Parsed result;
    int index = 1;
    // The bound turns a parser that never returns -1 into a failed comparison instead of a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        int code = getopt(index, argv.data(), table);
        if (code == -1)
            break;
        // The argument is copied before the next getopt() call can replace it; an option without
        // one must give empty text, not null, for this constructor.
        result.options.emplace_back(code, std::string(getoptArg()));
    }
    result.index = index;
    return result;
}

using Options = std::vector<std::pair<int, std::string>>;

// EXPECT_EXIT takes a regular expression, so literal text needs its special characters escaped:
// "sound[+|-|:x]" becomes "sound\[\+\|-\|:x\]".
std::string escapeRegex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// Clearing SWITCHCHAR beforehand keeps the caller's environment out of the results; clearing it
// afterwards keeps one test's setting from reaching the next.
class Getopt : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("SWITCHCHAR");
        getoptErr(0);
    }
    void TearDown() override {
        unsetenv("SWITCHCHAR");
        getoptErr(0);
    }
};

struct Case {
    std::vector<std::string> words;
    Options options;
    int index;
};

// Names match in any letter case and may be shortened, so "-se:regexp" selects search, code 4. A
// slash inside an option word starts another option, as in "-ig/?", yet "/etc/hosts" is an
// ordinary word. An empty word ends the options: for "-ig", "", "-?" the index stays at 2 and "-?"
// is not read.
TEST_F(Getopt, ParsesViewerCommandLines) {
    const Case cases[] = {
        {{"-se:regexp"}, {{4, "regexp"}}, 2},
        {{"-SEARCH", "plain"}, {{4, "plain"}}, 3},
        {{"-high:on"}, {{6, "on"}}, 2},
        {{"-ig/?"}, {{1, ""}, {0, ""}}, 2},
        {{"-ig", "-?", "a.txt", "-raw"}, {{1, ""}, {0, ""}}, 3},
        {{"x.txt"}, {}, 1},
        {{"/etc/hosts"}, {}, 1},
        {{""}, {}, 1},
        {{}, {}, 1},
        {{"-raw", "c", "file"}, {{2, "c"}}, 3},
        {{"-raw:", "-odd"}, {{2, "-odd"}}, 3},
        {{"-t:ON", "-n:Pascal", "-i"}, {{5, "ON"}, {3, "Pascal"}, {1, ""}}, 4},
        {{"-Ig", "", "-?"}, {{1, ""}}, 2},
        {{"-raw", ""}, {{2, ""}}, 3},
        {{"-raw:" + std::string(300, 'a'), "-ig"}, {{2, std::string(300, 'a')}, {1, ""}}, 3},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& w : c.words)
            trace += "'" + w + "' ";
        SCOPED_TRACE(trace);
        Parsed p = parse(c.words);
        EXPECT_EQ(p.options, c.options);
        EXPECT_EQ(p.index, c.index);
    }
}

// Kind 1 takes an argument only if a sign or colon is attached: "-sound next" leaves "next"
// unread, while "-sound: next" consumes it. A sign is the whole argument, so the rest of
// "-sound+-list" is read as another option. For kind 2, a slash or further colons after the first
// colon belong to the argument.
TEST_F(Getopt, ArgumentForms) {
    const Case cases[] = {
        {{"-sound"}, {{11, ""}}, 2},
        {{"-sound+"}, {{11, "+"}}, 2},
        {{"-so-", "-l"}, {{11, "-"}, {10, ""}}, 3},
        {{"-sound:loud"}, {{11, "loud"}}, 2},
        {{"-sound:", "next"}, {{11, "next"}}, 3},
        {{"-sound", "next"}, {{11, ""}}, 2},
        {{"-sound+-list"}, {{11, "+"}, {10, ""}}, 2},
        // Characters after the sign that do not start an option end the
        // options in the middle of the word; the index stays on it.
        {{"-sound+x", "-list"}, {{11, "+"}}, 1},
        {{"-sound/list"}, {{11, ""}, {10, ""}}, 2},
        {{"-name", "a", "-list"}, {{12, "a"}, {10, ""}}, 4},
        {{"-name:a:b/c"}, {{12, "a:b/c"}}, 2},
        {{"-na+"}, {{12, "+"}}, 2},
        // An exact name does not win over longer names it is a prefix of:
        // with reporting off the last matching row is taken.
        {{"-file", "x"}, {{14, ""}}, 2},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& w : c.words)
            trace += "'" + w + "' ";
        SCOPED_TRACE(trace);
        Parsed p = parse(c.words, mixedOptions);
        EXPECT_EQ(p.options, c.options);
        EXPECT_EQ(p.index, c.index);
    }
}

// An error yields -1 like a normal end. The words "-raw", "-ig" are one: without a colon, a word
// starting with a switch character is not accepted as the required argument, unlike in "-raw:",
// "-odd".
TEST_F(Getopt, ErrorsEndTheParseWhenReportingIsOff) {
    const std::vector<std::vector<std::string>> lines = {
        {"-bogus"},  {"-raw"},        {"-?+"}, {"-?:x"}, {"-raw:"},
        {"-raw/ig"}, {"-raw", "-ig"}, {"-"},   {"-?-"},  {"-" + std::string(300, 'q')},
    };
    for (const auto& words : lines) {
        SCOPED_TRACE(words[0]);
        Parsed p = parse(words);
        EXPECT_TRUE(p.options.empty());
        // The next parse starts cleanly.
        EXPECT_EQ(parse({"-ig"}).options, (Options{{1, ""}}));
    }
}

// SWITCHCHAR replaces the default set rather than adding to it: with "+", the word "-ig" is no
// option and the index stops at 2.
TEST_F(Getopt, SwitchCharactersComeFromEnvironment) {
    EXPECT_EQ(isSwitch('-'), 1);
    EXPECT_EQ(isSwitch('/'), 0);
    // A strchr() lookup would find the terminator too, and an empty word would then pass for an
    // option.
    EXPECT_EQ(isSwitch('\0'), 0);

    setenv("SWITCHCHAR", "/-", 1);
    EXPECT_EQ(isSwitch('/'), 1);
    EXPECT_EQ(isSwitch('-'), 1);
    // Here "-x" starts with a switch character, so "/raw" lacks its argument and the parse ends
    // after search.
    EXPECT_EQ(parse({"/SEARCH", "plain", "/raw", "-x"}).options, (Options{{4, "plain"}}));
    EXPECT_EQ(parse({"/ig/?"}).options, (Options{{1, ""}, {0, ""}}));

    setenv("SWITCHCHAR", "+", 1);
    EXPECT_EQ(isSwitch('-'), 0);
    Parsed p = parse({"+ig", "-ig"});
    EXPECT_EQ(p.options, (Options{{1, ""}}));
    EXPECT_EQ(p.index, 2);

    // Set but empty counts as not set.
    setenv("SWITCHCHAR", "", 1);
    EXPECT_EQ(isSwitch('-'), 1);
}

TEST_F(Getopt, PrintOptionsListsTableWithFirstSwitchCharacter) {
    testing::internal::CaptureStderr();
    printOptions(mixedOptions);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "options are:\n"
              " -list                          plain switch\n"
              " -sound[+|-|:x]                 optional argument\n"
              " -name text                     required argument\n"
              " -file                          prefix of the next name\n"
              " -filer                         longer name\n");
    setenv("SWITCHCHAR", "/-", 1);
    testing::internal::CaptureStderr();
    printOptions(viewerOptions);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("\n /?                             display this screen\n"),
              std::string::npos)
        << out;
}

std::string optionList(option* table) {
    testing::internal::CaptureStderr();
    printOptions(table);
    return testing::internal::GetCapturedStderr();
}

struct ErrorCase {
    std::vector<std::string> words;
    std::string message;
};

using GetoptDeathTest = Getopt;

TEST_F(GetoptDeathTest, ErrorsPrintMessageAndListThenExitWithStatus3) {
    const std::string list = optionList(viewerOptions);
    const std::string longWord(300, 'w');
    // An abbreviated name is reported in full ("-RA" gives raw), an unknown one as typed. A bare
    // "-" is ambiguous because empty text is a prefix of every name. A missing argument has its
    // own message when a colon announced it.
    const ErrorCase cases[] = {
        {{"-raw"}, "option raw requires an argument\n"},
        {{"-RA", "-ig"}, "option raw requires an argument\n"},
        {{"-raw/ig", "style"}, "option raw requires an argument\n"},
        {{"-?+"}, "option ? cannot take an argument\n"},
        {{"-ign:yes"}, "option ignorestdin cannot take an argument\n"},
        {{"-search:"}, "missing argument for option search\n"},
        {{"-"}, "ambiguous option \n"},
        {{"-ig/"}, "ambiguous option \n"},
        {{"-Bogus"}, "invalid option Bogus\n"},
        {{"-" + longWord}, "invalid option " + longWord + "\n"},
        {{"-ig", "-?", "-highbi+", "-zz"}, "invalid option zz\n"},
        // A word is written to the terminal: its control characters (an
        // OSC 52 clipboard write, a UTF-8 encoded CSI) show as "?".
        {{"-\x1b]52;c;UFdORUQ=\a"}, "invalid option ?]52;c;UFdORUQ=?\n"},
        {{"-x\xc2\x9b"
          "31m\x9b\r\x7f\xc3\xa9"},
         "invalid option x?31m???\xc3\xa9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        // getoptErr(1) acts only in the child. Reaching exit(0) means no error ended the process,
        // and the status check then fails. The anchors allow no other stderr output around message
        // and list.
        EXPECT_EXIT(
            {
                getoptErr(1);
                parse(c.words);
                std::exit(0);
            },
            testing::ExitedWithCode(3), "^" + escapeRegex(c.message + list) + "$");
    }
}

TEST_F(GetoptDeathTest, AmbiguousPrefixIsAnErrorEvenWhenOneNameIsExact) {
    const std::string list = optionList(mixedOptions);
    EXPECT_EXIT(
        {
            getoptErr(1);
            parse({"-file", "x"}, mixedOptions);
            std::exit(0);
        },
        testing::ExitedWithCode(3), "^" + escapeRegex("ambiguous option file\n" + list) + "$");
}

// The first number stays as it is, later ones get at least two digits. A lone number gains ".00";
// 1.2.3 is filled up to four parts and 1.2.3.4.5 loses its fifth. Without a leading "$Revision"
// the result is empty; without a number after it, "x.xx". Numbers too large stop at 2147483647.
TEST(GetRCSVersion, FormatsRevisionKeyword) {
    const struct {
        const char* text;
        const char* version;
    } cases[] = {
        {"$Revision: 2.11 $", "2.11"},
        {"$Revision: 3 $", "3.00"},
        {"$Revision: 1.2.3 $", "1.02.03.00"},
        {"$Revision: 1.2.3.4.5 $", "1.02.03.04"},
        {"$Revision: 2.5$", "2.05"},
        {"Revision: 2.11 $", ""},
        {"", ""},
        {"$Revision: $", "x.xx"},
        {"$Revision$", "x.xx"},
        {"$Revision:", "x.xx"},
        {"$Revision: v2 $", "x.xx"},
        {"$Revision: 99999999999999999999.1 $", "2147483647.01"},
        {"$Revision: 1..2 $", "1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(getRCSVersion(c.text), c.version);
    }
    std::string huge = "$Revision: 4.2" + std::string(500, '7') + " $";
    EXPECT_STREQ(getRCSVersion(huge.c_str()), "4.2147483647");
}

} // namespace
