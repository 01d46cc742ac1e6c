/*
 * Feeds short style texts to parseStyles and checks either the exact error message or what ends up
 * in the global styles list. The parser fills styles and defaultStyle, and the lookups by file
 * name, first line and style name then read them, so a parse has to come before a lookup. Values a
 * style leaves unset are taken from the global settings when settingsInForce is called, so several
 * tests change settings too. Because this state is shared by the whole process, tests clear the
 * styles around their work and put changed settings back. The last part loads the style file of
 * the source tree and checks it as a whole.
 */
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"

#include "viewer/app/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Gives each test an empty style list and lets it change the global settings freely. Tests
// declared with plain TEST do not get this and must clear and restore by themselves.
class StyleFile : public ::testing::Test {
protected:
    void SetUp() override {
        clearStyles();
        saved = settings;
    }
    // Also runs when an ASSERT has ended the test early, so changed settings do not leak into the
    // next test.
    void TearDown() override {
        clearStyles();
        settings = saved;
    }

    // Parses `text` as the style file "t.set"; returns the error ("" for none).
    std::string parse(const std::string& text) {
        // The result code and the message must agree: 1 goes with an empty message, anything else
        // with a text. Checking it here covers each test that parses through this helper.
        CString error;
        int ok = parseStyles(text.data(), static_cast<long long>(text.size()), "t.set", error);
        EXPECT_EQ(ok == 1, error.length() == 0);
        return std::string(error);
    }

    // A full copy, not a reference, so it keeps the old values while a test writes to settings.
    Settings saved;

    // Keeps the stored order, so comparing the result with a list checks the sorting as well as
    // the contents.
    static std::vector<std::string> words(const Style& s) {
        std::vector<std::string> out;
        for (const CString& w : s.reserved)
            out.emplace_back(w);
        return out;
    }
};

// One faulty text and the whole message it must give, with file name, line number and closing
// newline.
struct ErrorCase {
    const char* text;
    const char* message;
};

TEST_F(StyleFile, ReportsTheFirstErrorWithItsLine) {
    const ErrorCase cases[] = {
        {"Stile C (.c) {}", "t.set(1): 'Style' expected\n"},
        {"; comment\n\n  {", "t.set(3): 'Style' expected\n"},
        {"Style C .c) {}", "t.set(1): '(' expected\n"},
        {"Style C\n(.c\n{) {}", "t.set(3): file extension expected\n"},
        {"Style C (.c =>) {}", "t.set(1): file extension expected\n"},
        {"Style C (.c) { BOGUS => 1 }", "t.set(1): undefined style element 'BOGUS'\n"},
        {"Style C (.c) { ( }", "t.set(1): undefined style element '('\n"},
        {"Style C (.c) {\nFOREGNDCOLOR => YELLOW \n}", "t.set(2): Invalid color 'YELLOW '\n"},
        {"Style C (.c) {\nBACKGNDCOLOR => PINK\n}", "t.set(2): Invalid color 'PINK'\n"},
        {"Style C (.c) {\nEXPANDTABS => 1\n}", "t.set(2): Tabs must be set to either ON or OFF\n"},
        {"Style C (.c) {\nHIGHBITFILTER => yes\n}",
         "t.set(2): Highbit filter must be set to either ON or OFF\n"},
        {"Style C (.c) {\nTEXTWITHLAYOUT => 2\n}",
         "t.set(2): TextWithLayout must be set to either ON or OFF\n"},
        {"Style C (.c) {\nWORDBREAK => of\n}",
         "t.set(2): WorkBreak must be set to either ON or OFF\n"},
        {"Style C (.c) {\nTABWIDTH => 21\n}", "t.set(2): TabWidth must be between 1 and 20\n"},
        {"Style C (.c) {\nTABWIDTH => 0\n}", "t.set(2): TabWidth must be between 1 and 20\n"},
        {"Style C (.c) {\nTABWIDTH => x\n}", "t.set(2): TabWidth must be between 1 and 20\n"},
        {"Style C (.c) {\nDISPLAYMODE => BIN\n}",
         "t.set(2): DisplayMode must be set to either TEXT or HEX\n"},
        {"Style C (.c) {\nTOPLINEFORMAT => 3\n}",
         "t.set(2): TopLineFormat must be between 0, 1 or 2\n"},
        {"Style C (.c) {\nTOPLINEFORMAT => -1\n}",
         "t.set(2): TopLineFormat must be between 0, 1 or 2\n"},
        {"Style C (.c) {\nCASESENSITIVE => ON\n}",
         "t.set(2): CaseSensitive must be set to either YES or NO\n"},
        {"Style C (.c) {\nCASECONVERT => 1\n}",
         "t.set(2): CaseConvert must be set to either YES or NO\n"},
        // Left open by the format: characters that form no token, the end of
        // the file inside a block, and a style based on itself.
        {"Style C (.c) {\n  # nothing\n}", "t.set(2): unexpected character '#'\n"},
        {"Style C (.c) { RESERVED => a\n 12 }", "t.set(2): unexpected character '1'\n"},
        {"Style C (.c) { RESERVED = a }", "t.set(1): unexpected character '='\n"},
        {"Style C (.c) {\nRESERVED => int\n", "t.set(2): unexpected end of file\n"},
        {"Style C (.c", "t.set(1): unexpected end of file\n"},
        {"Style", "t.set(1): unexpected end of file\n"},
        {"Style C (.c) c {}", "t.set(1): style 'c' cannot be based on itself\n"},
        {"Style C (.c) {\nRESERVED => a\x01\n}\n\x7f", "t.set(4): unexpected character 0x7F\n"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A failed parse can leave a half-read style behind, so each case starts from an empty
        // list.
        clearStyles();
        EXPECT_EQ(parse(c.text), c.message);
    }
}

// Contents are passed with their length, so a NUL does not end the text early. It is refused even
// inside a value, where other control characters may stand.
TEST_F(StyleFile, BinaryContentsAreAnErrorOnTheLineOfTheNul) {
    std::string text = "Style C (.c) {\nRESERVED => in";
    // Added as a single character, because a NUL inside a string literal would cut the text when
    // it is made into a std::string.
    text += '\0';
    text += "t\n}\n";
    EXPECT_EQ(parse(text), "t.set(2): unexpected character 0x00\n");

    clearStyles();
    // 7919 is odd, so each run of 256 steps gives every byte value once, in mixed order: 0x00,
    // 0xEF, 0xDE and so on. Which error comes first does not matter here, only that there is one
    // and the parser returns.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    EXPECT_NE(parse(binary), "");
}

// 1 and 20 are accepted, while the error cases refuse 0 and 21. A value without digits is read as
// 0, which TOPLINEFORMAT allows and TABWIDTH does not.
TEST_F(StyleFile, RangeLimitsAreInclusive) {
    EXPECT_EQ(parse("Style C (.c) {\nTABWIDTH => 20\nTOPLINEFORMAT => 0\n}\n"
                    "Style D (.d) {\nTABWIDTH => 1\nTOPLINEFORMAT => x\n}\n"),
              "");
    EXPECT_EQ(styles[0]->view.tabWidth, 20);
    EXPECT_EQ(styles[1]->view.tabWidth, 1);
    EXPECT_EQ(styles[1]->view.topLineFormat, 0); // no digits counts as 0
}

// After an error the style is already in the list and holds the refused value, here 25. Code that
// goes on after a failed parse must not take the stored numbers to be within their ranges.
TEST_F(StyleFile, OutOfRangeNumberIsStoredBeforeTheError) {
    EXPECT_NE(parse("Style C (.c) {\nTABWIDTH => 25\n}"), "");
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0]->view.tabWidth, 25);
}

// Blanks or a tab may come before the ";" of a comment line. With an empty list a lookup gives
// null, so callers must be ready for it.
TEST_F(StyleFile, CommentAndBlankLinesOnlyGiveNoStyles) {
    EXPECT_EQ(parse("; a comment\n\n   \n\t; indented comment\n"), "");
    EXPECT_TRUE(styles.empty());
    EXPECT_EQ(findStyleForFile("x.c"), nullptr);
}

// Keywords and fixed values are read without regard to case. A line that begins with "=>" adds
// another value to the element above it, and a "=>" with nothing after it adds none, so RESERVED
// ends with two words. The rest of a line after "=>" is plain text, which is why "{" and "}" can
// be comment marks without opening or closing a block.
TEST_F(StyleFile, ReadsEveryElement) {
    EXPECT_EQ(parse("sTyLe Demo (.d .dd\n .ddd) {\n"
                    " FOREGNDCOLOR => lightcyan\n"
                    " BACKGNDCOLOR => BLUE\n"
                    " SELECTEDFOREGNDCOLOR => white\n"
                    " SELECTEDBACKGNDCOLOR => Red\n"
                    " BOLDCOLOR => YELLOW\n UNDERLINECOLOR => GREEN\n BOLDUNDERLINECOLOR => CYAN\n"
                    " SYMBOLSCOLOR => BLACK\n COMMENTCOLOR => DARKGRAY\n STRINGCOLOR => BROWN\n"
                    " RESERVEDCOLOR => LIGHTRED\n PREPROCESSORCOLOR => MAGENTA\n"
                    " NUMBERCOLOR => LIGHTMAGENTA\n IDENTCOLOR => LIGHTGRAY\n"
                    " EXPANDTABS => off\n HIGHBITFILTER => On\n TEXTWITHLAYOUT => 1\n"
                    " WORDBREAK => ON\n TABWIDTH =>  +12x\n DISPLAYMODE => hex\n"
                    " TOPLINEFORMAT => 2\n CASESENSITIVE => no\n CASECONVERT => Yes\n"
                    " RESERVED => begin\n => end\n =>\n"
                    " OPENCOMMENT => {\n => (*\n CLOSECOMMENT => }\n => *)\n"
                    " SINGLELINECOMMENT => //\n NUMBERPREFIX => $\n"
                    " STRINGS => \"' \n SYMBOLS => ;:\n ESCAPE => \\x\n"
                    " LINECONTINUATION => &&\n OPENPREPROCESSOR => {$\n"
                    " CLOSEPREPROCESSOR => }\n COMMENTCOLUMN => 40\n"
                    " EXTERNALFILTER => gzip -dc %s\n EDITOR => ed %s \n"
                    "}\n"),
              "");
    ASSERT_EQ(styles.size(), 1u);
    const Style& s = *styles[0];
    EXPECT_EQ(std::string(s.name), "Demo");
    ASSERT_EQ(s.extensions.size(), 3u);
    EXPECT_EQ(std::string(s.extensions[2]), ".ddd");
    // Colours are numbers from 0 to 15, and a light colour is its dark one plus 8: CYAN is 3 and
    // LIGHTCYAN 11, RED is 4 and LIGHTRED 12. BROWN (6) and YELLOW (14) form such a pair too.
    EXPECT_EQ(s.view.foregndColor, 11);
    EXPECT_EQ(s.view.backgndColor, 1);
    EXPECT_EQ(s.view.selectedForegndColor, 15);
    EXPECT_EQ(s.view.selectedBackgndColor, 4);
    EXPECT_EQ(s.view.boldColor, 14);
    EXPECT_EQ(s.view.underlineColor, 2);
    EXPECT_EQ(s.view.boldUnderlineColor, 3);
    EXPECT_EQ(s.symbolsColor, 0);
    EXPECT_EQ(s.commentColor, 8);
    EXPECT_EQ(s.stringColor, 6);
    EXPECT_EQ(s.reservedColor, 12);
    EXPECT_EQ(s.preprocessorColor, 5);
    EXPECT_EQ(s.numberColor, 13);
    EXPECT_EQ(s.identColor, 7);
    EXPECT_EQ(s.view.expandTabs, 0);
    EXPECT_EQ(s.view.highBitFilter, 1);
    EXPECT_EQ(s.view.textWithLayout, 1);
    EXPECT_EQ(s.view.wordBreak, 1);
    // From "  +12x": the blanks are skipped, the plus sign is taken, and reading stops at the
    // first character that is no digit.
    EXPECT_EQ(s.view.tabWidth, 12);
    EXPECT_EQ(s.view.displayMode, 1);
    EXPECT_EQ(s.view.topLineFormat, 2);
    EXPECT_EQ(s.caseSensitive, 0);
    EXPECT_EQ(s.caseConvert, 1);
    EXPECT_EQ(words(s), (std::vector<std::string>{"begin", "end"}));
    ASSERT_EQ(s.openComment.size(), 2u);
    EXPECT_EQ(std::string(s.openComment[1]), "(*");
    ASSERT_EQ(s.closeComment.size(), 2u);
    EXPECT_EQ(std::string(s.singleLineComment[0]), "//");
    EXPECT_EQ(std::string(s.numberPrefix[0]), "$");
    EXPECT_EQ(std::string(s.strings), "\"' "); // the trailing blank is a delimiter
    EXPECT_EQ(std::string(s.symbols), ";:");
    // This element and the next hold one character, so only the first of the value counts: "\x"
    // gives the backslash and "&&" gives "&".
    EXPECT_EQ(s.escape, '\\');
    EXPECT_EQ(s.lineContinuation, '&');
    EXPECT_EQ(std::string(s.openPreprocessor), "{$");
    EXPECT_EQ(std::string(s.closePreprocessor), "}");
    EXPECT_EQ(s.commentColumn, 40);
    EXPECT_EQ(std::string(s.externalFilter), "gzip -dc %s");
    EXPECT_EQ(std::string(s.editor), "ed %s ");
    // A filter starts enabled; disableStyleFilter is what sets this to 0.
    EXPECT_EQ(s.filterEnabled, 1);
}

TEST_F(StyleFile, UnsetValuesFollowTheSettingsAndSyntaxColoursSuitThem) {
    // Set before the parse, because the syntax colours checked below are plain fields that must
    // already suit the background in force.
    settings.view.foregndColor = 0;
    settings.view.backgndColor = 7; // black on light grey
    settings.view.boldColor = 4;
    settings.view.tabWidth = 6;
    settings.view.expandTabs = 0;
    settings.view.topLineFormat = 1;
    EXPECT_EQ(parse("Style A (.a) { RESERVED => x\n}\n"
                    "Style B (.b) { BACKGNDCOLOR => BLACK\n FOREGNDCOLOR => LIGHTGRAY\n"
                    " NUMBERCOLOR => LIGHTRED\n }\n"
                    "Style Y (.y) { BACKGNDCOLOR => YELLOW\n }\n"),
              "");
    ASSERT_EQ(styles.size(), 3u);
    const Style& a = *styles[0];
    // Left unset: the global settings are in force, also after a change.
    EXPECT_EQ(a.view.tabWidth, notSet);
    // A copy made at this moment: it still says 6 after the global width becomes 9, so the
    // function has to be called again to see the change.
    const ViewSettings shown = settingsInForce(&a);
    EXPECT_EQ(shown.foregndColor, 0);
    EXPECT_EQ(shown.backgndColor, 7);
    EXPECT_EQ(shown.boldColor, 4);
    EXPECT_EQ(shown.tabWidth, 6);
    EXPECT_EQ(shown.expandTabs, 0);
    EXPECT_EQ(shown.topLineFormat, 1);
    settings.view.tabWidth = 9;
    EXPECT_EQ(settingsInForce(&a).tabWidth, 9);
    // Comparing addresses shows where a change would be written: to the global settings for an
    // unset value, so other styles that leave it unset follow.
    EXPECT_EQ(&settingToChange(styles[0].get(), &ViewSettings::tabWidth), &settings.view.tabWidth);
    // A style's own display mode and word break start at 0.
    EXPECT_EQ(a.view.displayMode, 0);
    EXPECT_EQ(a.view.wordBreak, 0);
    // What a style sets is its own, and the keys change it there.
    EXPECT_EQ(settingsInForce(styles[1].get()).backgndColor, 0);
    EXPECT_EQ(&settingToChange(styles[1].get(), &ViewSettings::backgndColor),
              &styles[1]->view.backgndColor);
    // These fields have no global counterpart, so they start with real values and not with notSet.
    EXPECT_EQ(a.caseSensitive, 1);
    EXPECT_EQ(a.caseConvert, 0);
    EXPECT_EQ(a.commentColumn, 0);
    EXPECT_EQ(a.escape, 0);
    EXPECT_EQ(a.lineContinuation, 0);
    for (const Style* s : {styles[0].get(), styles[1].get(), styles[2].get()}) {
        SCOPED_TRACE(std::string(s->name));
        // An unset identifier colour is the text colour in force: 0 for the first and third style,
        // 7 for the second.
        EXPECT_EQ(s->identColor, settingsInForce(s).foregndColor);
        for (int c : {s->symbolsColor, s->commentColor, s->stringColor, s->reservedColor,
                      s->preprocessorColor, s->numberColor}) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 15);
            // A syntax colour equal to the background would make the words invisible.
            EXPECT_NE(c, settingsInForce(s).backgndColor);
        }
    }
    // A dark background gets bright colours; a set colour stays.
    EXPECT_EQ(styles[1]->reservedColor, 14);
    EXPECT_EQ(styles[1]->numberColor, 12);
    // The third style sets only its background, YELLOW (14), which counts as light; the second has
    // BLACK (0) and gets 14 for the same element.
    EXPECT_EQ(styles[2]->reservedColor, 4); // dark colours on a light background
}

// Bases are applied in the order they are named, without regard to case, and then the style's own
// lines. Single values are overwritten each time, so the tab width goes from 4 to 7; lists grow,
// so the words come from One, Two and Three. An unknown base such as "nosuch" is passed over
// without an error. The extensions are not taken over.
TEST_F(StyleFile, BaseStylesCopyFieldsAndAppendLists) {
    EXPECT_EQ(parse("Style One (.1) {\n EDITOR => vi %s\n TABWIDTH => 4\n RESERVED => b\n"
                    " OPENCOMMENT => /*\n STRINGS => \"\n EXTERNALFILTER => cat %s\n}\n"
                    "Style Two (.2) {\n TABWIDTH => 7\n RESERVED => a\n OPENCOMMENT => {\n"
                    " COMMENTCOLOR => RED\n}\n"
                    "Style Three (.3) one TWO nosuch {\n EDITOR =>\n RESERVED => c\n}\n"),
              "");
    ASSERT_EQ(styles.size(), 3u);
    const Style& s = *styles[2];
    EXPECT_EQ(std::string(s.name), "Three");
    ASSERT_EQ(s.extensions.size(), 1u);
    EXPECT_EQ(std::string(s.extensions[0]), ".3");
    EXPECT_EQ(s.view.tabWidth, 7);                // the later base wins
    EXPECT_EQ(s.commentColor, 4);                 // from Two
    EXPECT_EQ(std::string(s.strings), "");        // Two's (empty) text overwrote One's
    EXPECT_EQ(std::string(s.externalFilter), ""); // likewise
    EXPECT_EQ(std::string(s.editor), "");         // emptied by its own EDITOR line
    EXPECT_EQ(words(s), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(s.openComment.size(), 2u);
    // The derived style works on its own copy: emptying its editor leaves the base as it was.
    EXPECT_EQ(std::string(styles[0]->editor), "vi %s");
}

// With case, the order is that of the character codes, so capitals come before small letters.
// Without it "Begin" and "BEGIN" are equal and may stand in either order, so the test compares
// them in capitals. Both are kept: words that differ only in case are not merged.
TEST_F(StyleFile, SortsReservedWordsWithAndWithoutCase) {
    EXPECT_EQ(parse("Style Blind (.b) { CASESENSITIVE => NO\n"
                    " RESERVED => end\n => Begin\n => BEGIN\n }\n"
                    "Style Exact (.e) { CASESENSITIVE => YES\n"
                    " RESERVED => end\n => Begin\n => BEGIN\n }\n"
                    "Style Resorted (.r) exact { CASESENSITIVE => NO\n }\n"),
              "");
    std::vector<std::string> blind = words(*styles[0]);
    ASSERT_EQ(blind.size(), 3u);
    EXPECT_EQ(blind[2], "end");
    EXPECT_EQ(upperCase(CString(blind[0].c_str())), "BEGIN");
    EXPECT_EQ(upperCase(CString(blind[1].c_str())), "BEGIN");
    EXPECT_EQ(words(*styles[1]), (std::vector<std::string>{"BEGIN", "Begin", "end"}));
    EXPECT_EQ(words(*styles[2])[2], "end"); // a base's words re-sorted under the new rule
}

// A ";" opens a comment only as the first thing on a line; within a value it is text. Blanks
// before a value are dropped and those inside it stay, so "two words" is one reserved word.
TEST_F(StyleFile, TokensAndValues) {
    EXPECT_EQ(parse("Style C++ (.c.h *) {\n"
                    "RESERVED => two words\n"
                    "RESERVED =>    lead\n"
                    "  ; not a comment after a keyword? it is a comment line\n"
                    "SYMBOLS => ; after text is no comment\n"
                    "}\n"),
              "");
    const Style& s = *styles[0];
    EXPECT_EQ(std::string(s.name), "C++");
    ASSERT_EQ(s.extensions.size(), 3u);
    // ".c.h" needs no blank between its parts, since a new "." ends an extension that began with
    // one.
    EXPECT_EQ(std::string(s.extensions[0]), ".c");
    EXPECT_EQ(std::string(s.extensions[1]), ".h");
    EXPECT_EQ(std::string(s.extensions[2]), "*");
    EXPECT_EQ(words(s), (std::vector<std::string>{"lead", "two words"}));
    EXPECT_EQ(std::string(s.symbols), "; after text is no comment");
}

// A keyword may stand alone on its line with its values on the lines below. The longest line read
// in one piece has 1,023 characters: 11 for "SYMBOLS => " and 1,012 plus signs.
TEST_F(StyleFile, LongLinesAreReadInPartsAndManyWordsParse) {
    std::string text = "Style Big (.big) {\nRESERVED\n";
    for (int i = 0; i < 10000; ++i)
        text += "=> w" + std::to_string(i) + "\n";
    text += "SYMBOLS => " + std::string(1012, '+') + "\n"; // 1,023 characters
    text += "}\n";
    EXPECT_EQ(parse(text), "");
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0]->reserved.size(), 10000u);
    EXPECT_EQ(styles[0]->symbols.length(), 1012);

    // A line of 1,030 characters is two lines: the second part is read as a
    // new line (and here forms no token).
    clearStyles();
    std::string longLine = "Style L (.l) {\nSYMBOLS => " + std::string(1012, '+') + "1234567\n}";
    EXPECT_EQ(parse(longLine), "t.set(3): unexpected character '1'\n");
}

// Extensions are compared without regard to case, and only the part from the last "." of the file
// name counts, so "a.c.old" is not a C file. The first style that lists the extension wins. The
// default is the first style whose list is "*" alone, which leaves out both Mixed and Late.
TEST_F(StyleFile, FindsTheStyleForAFile) {
    EXPECT_EQ(parse("Style C (.c .H) {}\nStyle Other (.h) {}\n"
                    "Style Mixed (* .m) {}\nStyle Default (*) {}\nStyle Late (*) {}\n"),
              "");
    // The list owns the styles; these pointers are good only until the next clearStyles.
    Style* c = styles[0].get();
    Style* def = styles[3].get();
    const struct {
        const char* name;
        Style* style;
    } cases[] = {
        {"/src/main.c", c}, {"X.C", c},
        {"a.h", c},                              // the first that lists it
        {"noext", def},     {"dir.d/file", def}, // a "." in the directory
        {"file.txt", def},  {"a.m", styles[2].get()},
        {"a.c.old", def},
    };
    for (auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(findStyleForFile(t.name), t.style);
    }
    EXPECT_EQ(defaultStyle, def);
    EXPECT_EQ(findStyleByName("other"), styles[1].get());
    EXPECT_EQ(findStyleByName("nosuch"), nullptr);
}

// The order is whole file name, extension, interpreter in the first line, default. From a "#!"
// line the program's name without its directory is taken; for env, its options and assignments
// such as VAR=1 are skipped first. A version at the end is ignored, so "python3.11" matches
// python, while "pythonista" does not.
TEST_F(StyleFile, FindsStylesByFileNameAndByTheFirstLine) {
    EXPECT_EQ(parse("Style Make (.mk Makefile GNUmakefile) {\n INTERPRETER => make\n}\n"
                    "Style CMake (.cmake CMakeLists.txt) {}\n"
                    "Style Text (.txt) {}\n"
                    "Style Py (.py) {\n INTERPRETER => python\n => pypy\n}\n"
                    "Style Sh (.sh) {\n INTERPRETER\n => sh\n => bash\n}\n"
                    "Style Zip (.zz) {\n INTERPRETER => bash\n EXTERNALFILTER => zcat %s\n}\n"
                    "Style Default (*) {}\n"),
              "");
    Style* make = styles[0].get();
    Style* cmake = styles[1].get();
    Style* text = styles[2].get();
    Style* py = styles[3].get();
    Style* sh = styles[4].get();
    Style* def = styles[6].get();
    EXPECT_EQ(std::string(cmake->extensions[1]), "CMakeLists.txt"); // one entry, "." and all
    EXPECT_EQ(std::string(py->interpreters[1]), "pypy");
    const struct {
        const char* name;
        const char* firstLine;
        Style* style;
    } cases[] = {
        {"/src/Makefile", "", make},
        {"GNUmakefile", "", make},
        {"makefile", "", make},            // names compare without regard to case, as extensions do
        {"dir/CMakeLists.txt", "", cmake}, // the name wins over the extension
        {"notes.txt", "#!/bin/sh", text},  // and the extension over the first line
        {"Makefile.old", "", def},
        {"Makefile/x", "", def}, // a directory's name is not the file's
        {"script", "#!/bin/sh\n", sh},
        {"script", "#! /bin/bash -e\r\n", sh},
        {"script", "#!/usr/bin/env python3\n", py},
        {"script", "#!/usr/bin/env -S VAR=1 python3.11 -u\n", py},
        {"script", "#!/usr/bin/pypy3", py},
        {"script", "#!/usr/bin/make -f\n", make},
        {"script", "#!/usr/bin/pythonista\n", def}, // a longer name is another program
        {"script", "#!/usr/bin/perl\n", def},
        {"script", "# /bin/sh\n", def},
        {"script", "#!/usr/bin/env\n", def},
        {"", "#!/bin/bash\n", sh}, // standard input
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.firstLine);
        // The length leaves out the closing NUL; an empty first line gives 0, and then only the
        // name can decide.
        const long long size = static_cast<long long>(std::strlen(c.firstLine));
        EXPECT_EQ(findStyleForFile(c.name, c.firstLine, size), c.style);
    }
    // Without the text only the name counts; a style with a filter is never
    // chosen by the first line (the file has been read by then).
    EXPECT_EQ(findStyleForFile("script"), def);
    EXPECT_EQ(findStyleForFile("x", "#!/bin/bash", 11), sh);
}

// A derived style does not take over interpreters, or it would lay claim to its base's files.
// String delimiters describe the language and are passed on like the other lists.
TEST_F(StyleFile, NewElementsInheritLikeTheirKinds) {
    EXPECT_EQ(parse("Style Base (Build) {\n INTERPRETER => make\n"
                    " MULTILINESTRING => \"\"\"\n}\n"
                    "Style Derived (.d) base {\n MULTILINESTRING => '''\n =>\n}\n"),
              "");
    const Style& d = *styles[1];
    EXPECT_TRUE(d.interpreters.empty()); // like the extensions
    ASSERT_EQ(d.multiLineStrings.size(), 2u);
    EXPECT_EQ(std::string(d.multiLineStrings[0]), "\"\"\""); // the base's, then its own
    EXPECT_EQ(std::string(d.multiLineStrings[1]), "'''");
    EXPECT_EQ(findStyleForFile("Build"), styles[0].get());
}

// A "*" beside other entries does not make a default, so an unmatched file gets null. This also
// needs clearStyles to reset defaultStyle, which an earlier test may have set.
TEST_F(StyleFile, NoDefaultStyleWithoutAStarOnlyList) {
    EXPECT_EQ(parse("Style Mixed (* .m) {}\n"), "");
    EXPECT_EQ(findStyleForFile("a.x"), nullptr);
    EXPECT_EQ(defaultStyle, nullptr);
}

// Both take the style's name without regard to case and return 1 if it was found, 0 if not.
// Switching off the filter only clears a flag; switching off the syntax empties the word list, so
// it cannot simply be turned on again.
TEST_F(StyleFile, OptionsDisableFilterAndSyntax) {
    EXPECT_EQ(parse("Style Gz (.gz) { EXTERNALFILTER => gzip -dc %s\n RESERVED => x\n }\n"), "");
    EXPECT_EQ(disableStyleFilter("GZ"), 1);
    EXPECT_EQ(styles[0]->filterEnabled, 0);
    EXPECT_EQ(disableStyleSyntax("gz"), 1);
    EXPECT_TRUE(styles[0]->reserved.empty());
    EXPECT_EQ(disableStyleFilter("none"), 0);
    EXPECT_EQ(disableStyleSyntax("none"), 0);
}

// The result is beyond the column even when that is a stop already: 8 gives 16. For column 4 and
// width 3 it is (4 / 3 + 1) * 3 = 6.
TEST(NextTabStop, GoesToTheNextMultipleOfTheWidth) {
    EXPECT_EQ(nextTabStop(0, 8), 8);
    EXPECT_EQ(nextTabStop(7, 8), 8);
    EXPECT_EQ(nextTabStop(8, 8), 16);
    EXPECT_EQ(nextTabStop(4, 3), 6);
    EXPECT_EQ(nextTabStop(4, 0), 5); // a damaged width never divides by zero
    // 5,000,000,000 is itself a multiple of 8 and does not fit in 32 bits, so columns need a
    // 64-bit type throughout.
    EXPECT_EQ(nextTabStop(5000000000LL, 8), 5000000008LL);
}

TEST(SettingsInForce, TabWidthIsTheStylesOrTheGlobalAndNeverBelowOne) {
    const Settings saved = settings;
    Style s;
    s.view.tabWidth = 3;
    settings.view.tabWidth = 4;
    EXPECT_EQ(settingsInForce(&s).tabWidth, 3);
    EXPECT_EQ(settingsInForce(nullptr).tabWidth, 4);
    s.view.tabWidth = notSet;
    EXPECT_EQ(settingsInForce(&s).tabWidth, 4);
    settings.view.tabWidth = 0; // a damaged setting
    EXPECT_EQ(settingsInForce(&s).tabWidth, 1);
    // Reached even when a check above fails, as EXPECT does not leave the test.
    settings = saved;
}

// A missing file counts as one without styles: the result is 1, with no message and an empty list.
TEST(LoadStyles, MissingFileIsNoError) {
    clearStyles();
    CString error;
    EXPECT_EQ(loadStyles("/nonexistent/dir/vis.set", error), 1);
    EXPECT_EQ(error.length(), 0);
    EXPECT_TRUE(styles.empty());
}

TEST(LoadStyles, ShippedStyleFileParses) {
    clearStyles();
    CString error;
    const CString path = VIS_SOURCE_DIR "/data/vis.set";
    // Needed because loadStyles also returns 1 for a missing file; a wrong path would otherwise
    // show up only as missing styles.
    ASSERT_TRUE(std::ifstream(static_cast<const char*>(path)).good());
    EXPECT_EQ(loadStyles(path, error), 1) << static_cast<const char*>(error);
    EXPECT_GE(styles.size(), 15u);
    ASSERT_NE(defaultStyle, nullptr);
    EXPECT_NE(std::string(defaultStyle->editor).find("EDITOR"), std::string::npos);
    const char* files[] = {"a.c",    "a.cpp",     "A.java", "a.js",        "a.ts",
                           "a.json", "a.cppm",    "a.py",   "a.sh",        "a.rs",
                           "a.go",   "a.pas",     "a.sql",  "Makefile.mk", "CMakeLists.cmake",
                           "a.ini",  "README.md", "ls.1",   "a.gz",        "a.bz2",
                           "a.xz"};
    // Being found is not enough, since the default style would take any name; each of these must
    // have a style of its own.
    for (const char* f : files) {
        SCOPED_TRACE(f);
        Style* s = findStyleForFile(f);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s, defaultStyle);
    }
    for (auto& s : styles) {
        SCOPED_TRACE(std::string(s->name));
        // Neighbours are compared under the style's own case rule, and equal words are allowed.
        // Starting at 1 means lists with no word or a single one pass without a comparison.
        for (size_t i = 1; i < s->reserved.size(); ++i) {
            CString a = s->caseSensitive ? s->reserved[i - 1] : upperCase(s->reserved[i - 1]);
            CString b = s->caseSensitive ? s->reserved[i] : upperCase(s->reserved[i]);
            EXPECT_TRUE(a <= b) << static_cast<const char*>(a) << " "
                                << static_cast<const char*>(b);
        }
    }
    clearStyles();
}

} // namespace

// 0 stands for CP437, 1 for UTF-8 and -1 for unset. The value is read without regard to case and
// may follow on the next line. A derived style takes its base's value.
TEST_F(StyleFile, CharsetNamesUtf8OrCodePage437AndIsInherited) {
    EXPECT_EQ(parse("Style Art (.nfo) {\nCHARSET => CP437\n}\n"
                    "Style Ansi (.ans) Art {\n}\n"
                    "Style Text (.txt) {\nCHARSET\n=> utf-8\n}\n"
                    "Style Any (.any) {\n}\n"),
              "");
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[0]->charset, 0);
    EXPECT_EQ(styles[1]->charset, 0); // from its base
    EXPECT_EQ(styles[2]->charset, 1);
    EXPECT_EQ(styles[3]->charset, -1); // unset: the locale's
    clearStyles();
    EXPECT_EQ(parse("Style C (.c) {\nCHARSET => LATIN1\n}"),
              "t.set(2): Charset must be set to either UTF-8 or CP437\n");
}
