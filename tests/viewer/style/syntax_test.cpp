#include "viewer/style/styleparser.h"
#include "viewer/style/syntax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "console/console.h"
#include "recordingsink.h"
#include "seams/seams.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/render.h"

namespace {

// Colours as letters, so that a line's colouring reads as a string:
// c comment, s string, r reserved, p preprocessor, n number, i identifier,
// y symbol, . the line's plain colour.
const char* const cStyle = "Style C (.c .h) {\n"
                           " FOREGNDCOLOR => LIGHTGRAY\n"
                           " COMMENTCOLOR => GREEN\n STRINGCOLOR => CYAN\n"
                           " RESERVEDCOLOR => WHITE\n PREPROCESSORCOLOR => MAGENTA\n"
                           " NUMBERCOLOR => RED\n IDENTCOLOR => YELLOW\n SYMBOLSCOLOR => BROWN\n"
                           " RESERVED => int\n => return\n => char\n => if\n"
                           " SINGLELINECOMMENT => //\n OPENCOMMENT => /*\n CLOSECOMMENT => */\n"
                           " STRINGS => \"'\n ESCAPE => \\\n"
                           " OPENPREPROCESSOR => #\n LINECONTINUATION => \\\n"
                           " NUMBERPREFIX => 0x\n SYMBOLS => ;,(){}[]\n"
                           " CASESENSITIVE => YES\n"
                           "}\n";

const int plain = 9;

char letter(int colour) {
    switch (colour) {
    case 2:
        return 'c';
    case 3:
        return 's';
    case 15:
        return 'r';
    case 5:
        return 'p';
    case 4:
        return 'n';
    case 14:
        return 'i';
    case 6:
        return 'y';
    case plain:
        return '.';
    }
    return '?';
}

class Scanner : public ::testing::Test {
protected:
    void SetUp() override { load(cStyle); }
    void TearDown() override { clearStyles(); }

    void load(const char* text) {
        clearStyles();
        CString error;
        ASSERT_EQ(
            parseStyles(text, static_cast<long long>(std::string(text).size()), "t.set", error), 1)
            << static_cast<const char*>(error);
        style = styles.back().get();
    }

    struct Coloured {
        std::string shown;   // the bytes handed to the renderer
        std::string colours; // one letter per byte
        int inComment = 0;
        int inPreprocessor = 0;
    };

    Coloured color(const std::string& line, int state = statePlain, size_t limit = 1 << 20) {
        Coloured out;
        long long expected = 0;
        colorLine(*style, line.c_str(), state, plain, out.inComment, out.inPreprocessor,
                  [&](long long offset, char byte, int colour) {
                      EXPECT_EQ(offset, expected++); // every byte once, in order
                      out.shown += byte;
                      out.colours += letter(colour);
                      return out.shown.size() < limit ? 1 : 0;
                  });
        return out;
    }

    // The line-index pass of a buffer, reduced to what the scanner sees:
    // LF-separated lines, syntaxStep for every byte (and the final NUL of an
    // unterminated last line), syntaxLineEnd at every line end that has a next
    // line. Returns the start state of every line.
    std::vector<int> analyse(const std::string& text) {
        std::vector<int> states(1, statePlain);
        SyntaxAnalysis a;
        beginSyntaxAnalysis(a, *style);
        const char* p = text.c_str();
        const size_t end = text.size() + (text.empty() || text.back() != '\n' ? 1 : 0);
        for (size_t i = 0; i < end; ++i) {
            syntaxStep(a, p + i, states.back());
            if (p[i] == '\n' && i + 1 < text.size())
                states.push_back(syntaxLineEnd(a, i > 0 ? p[i - 1] : 0, statePlain));
        }
        return states;
    }

    Style* style = nullptr;
};

TEST_F(Scanner, ColoursTheTokensOfALine) {
    const struct {
        const char* line;
        const char* colours;
    } cases[] = {
        {"int x = 0x1F; // note", "rrr.i...nnnny.ccccccc"},
        {"integer", "iiiiiii"},
        {"return(int_x);", "rrrrrryiiiiiyy"},
        {"3.14", "n.nn"},
        {"0xZ", "nnn"},
        {"0x", "nn"},
        {"\"a\\\"b\" c", "ssssss.i"},
        {"'\\\\' if", "ssss.rr"},
        {"\"open string", "ssssssssssss"},
        {"\"ends in \\", "ssssssssss"},
        {"a /* b */ c", "i.ccccccc.i"},
        {"/*/ x", "ccc.i"},
        {"x # y", "i...i"},
        {"_a1 9z", "iii.ni"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        Coloured out = color(c.line);
        EXPECT_EQ(out.shown, c.line);
        EXPECT_EQ(out.colours, c.colours);
    }
}

TEST_F(Scanner, PreprocessorLines) {
    EXPECT_EQ(color("#include <a.h>", statePreprocessor).colours, "pppppppppppppp");
    EXPECT_EQ(color("#define A /* c */ 1", statePreprocessor).colours, "ppppppppppcccccccpp");
    Coloured out = color("#if X // why", statePreprocessor);
    EXPECT_EQ(out.colours, "ppppppcccccc");
    EXPECT_EQ(out.inPreprocessor, 1);
    // The line state, not the "#", makes a preprocessor line.
    EXPECT_EQ(color("  #x", statePlain).colours, "...i");
}

TEST_F(Scanner, CommentStateCarriesAcrossTheLine) {
    Coloured out = color("still */ int", stateInComment);
    EXPECT_EQ(out.colours, "cccccccc.rrr");
    EXPECT_EQ(out.inComment, 0);
    out = color("x /* open", statePlain);
    EXPECT_EQ(out.colours, "i.ccccccc");
    EXPECT_EQ(out.inComment, 1);
}

TEST_F(Scanner, StopsWhenTheRendererIsFull) {
    Coloured out = color("return x;", statePlain, 3);
    EXPECT_EQ(out.shown, "ret");
    out = color("// long comment", statePlain, 4);
    EXPECT_EQ(out.shown, "// l");
}

TEST_F(Scanner, AnalysisRecordsLineStartStates) {
    // Lines 1..6: a comment opened on line 2 and closed on line 4.
    EXPECT_EQ(analyse("int a;\nx /* one\ntwo\nthree */ y\nz\n"), (std::vector<int>{0, 0, 4, 4, 0}));
    // A directive continued twice; the "#" after text starts nothing.
    EXPECT_EQ(analyse("  #define A \\\n  1 \\\n  + 2 \\\n  + 3\nint b; # c\nd"),
              (std::vector<int>{5, 5, 5, 5, 0, 0}));
    // A directive whose comment runs on: the next line is inside the comment.
    EXPECT_EQ(analyse("#if 1 /* x\ny */\n"), (std::vector<int>{5, 4}));
    // Strings and single-line comments end with their line.
    EXPECT_EQ(analyse("\"abc /*\nx // /*\ny\n"), (std::vector<int>{0, 0, 0}));
}

TEST_F(Scanner, AnalysisAgreesWithColouringOnEscapesAndCloseDelimiters) {
    // '\\' is a complete string: the comment after it opens.
    EXPECT_EQ(analyse("c = '\\\\'; /* a\nb */\n"), (std::vector<int>{0, 4}));
    // "\"" keeps the string open past the escaped quote only.
    EXPECT_EQ(analyse("s = \"\\\"/*\"; /* a\nb */\n"), (std::vector<int>{0, 4}));
    // The "/" that closes a comment cannot start "//".
    EXPECT_EQ(analyse("/* a *//* b\nc */\n"), (std::vector<int>{0, 4}));
    EXPECT_EQ(color("/* a *//* b").colours, "ccccccccccc");
    EXPECT_EQ(color("/* a *//* b").inComment, 1);
}

TEST_F(Scanner, QuietRunStopsWhereTheAnalysisOrThePassMustLook) {
    const struct {
        const char* text;
        int steps; // syntaxStep runs at the first steps bytes, the run after the last
        int run;
        int nonBlank; // counted by steps and run together
    } cases[] = {
        {"xab c/d", 1, 4, 4},   // up to a comment's first byte
        {"xa\"b", 1, 1, 2},     // a string delimiter
        {"xa#", 1, 1, 2},       // the directive's first byte
        {"x a\x02z", 1, 2, 2},  // a layout switch
        {"xa\x93z", 1, 3, 4},   // not with bit 7: a byte of a UTF-8 character
        {"xa\rb", 1, 1, 2},     // a CR
        {"\nabc", 1, 0, 0},     // after a line end the pass goes on itself
        {"", 1, 0, 0},          // nor past the final NUL
        {"\"a b\\\"", 1, 3, 3}, // in a string: up to the escape
        {"/* a b*/", 3, 3, 4},  // in a comment: up to a closing byte
        {"// a \"/*", 2, 6, 6}, // in a line comment: up to its end
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        SyntaxAnalysis a;
        beginSyntaxAnalysis(a, *style);
        int state = statePlain;
        for (int i = 0; i < c.steps; ++i)
            syntaxStep(a, c.text + i, state);
        EXPECT_EQ(syntaxQuietRun(a, c.text + c.steps - 1), c.run);
        EXPECT_EQ(a.nonBlankCount, c.nonBlank);
    }
}

// A line longer than 2 GiB (a huge file without line ends): the quiet runs
// must stay positive and add up to the whole line. The line is one 2 MiB
// block of ordinary text mapped again and again, so it takes no real memory.
TEST_F(Scanner, QuietRunsOverALineLongerThan2GiB) {
    const size_t block = 2u << 20;
    const size_t blocks = 1025; // 2 GiB + 2 MiB
    const size_t length = block * blocks;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    int fd = memfd_create("vis_long_line", 0);
    if (fd < 0)
        GTEST_SKIP() << "no memfd";
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(block)), 0);
    void* filled = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(filled, MAP_FAILED);
    std::memset(filled, 'a', block);
    munmap(filled, block);
    // The whole line and one page for the final NUL.
    char* text = static_cast<char*>(mmap(nullptr, length + page, PROT_READ,
                                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    if (text == MAP_FAILED) {
        close(fd);
        GTEST_SKIP() << "no room for a 2 GiB mapping";
    }
    for (size_t k = 0; k < blocks; ++k)
        ASSERT_NE(mmap(text + k * block, block, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0),
                  MAP_FAILED);
    close(fd);

    SyntaxAnalysis a;
    beginSyntaxAnalysis(a, *style);
    int state = statePlain;
    long long at = 0;
    while (at < static_cast<long long>(length)) {
        syntaxStep(a, text + at, state);
        const int run = syntaxQuietRun(a, text + at);
        ASSERT_GE(run, 0) << "at " << at;
        at += 1 + run;
    }
    EXPECT_EQ(at, static_cast<long long>(length)); // stopped at the NUL, not past it
    EXPECT_GT(a.nonBlankCount, 0);
    EXPECT_EQ(syntaxLineEnd(a, 'a', statePlain), statePlain);
    munmap(text, length + page);
}

TEST_F(Scanner, ActiveOnlyWithReservedWords) {
    EXPECT_TRUE(syntaxActive(style));
    EXPECT_FALSE(syntaxActive(nullptr));
    ASSERT_EQ(disableStyleSyntax("c"), 1);
    EXPECT_FALSE(syntaxActive(style));
}

TEST_F(Scanner, BeginningTheAnalysisTurnsWordBreakOff) {
    style->view.wordBreak = 1;
    SyntaxAnalysis a;
    beginSyntaxAnalysis(a, *style);
    EXPECT_EQ(style->view.wordBreak, 0);
}

TEST_F(Scanner, StyleWithoutDelimitersColoursWordsNumbersAndSymbols) {
    load("Style Bare (.b) { RESERVED => go\n SYMBOLS => ;\n RESERVEDCOLOR => WHITE\n"
         " IDENTCOLOR => YELLOW\n NUMBERCOLOR => RED\n SYMBOLSCOLOR => BROWN\n }\n");
    EXPECT_EQ(color("go x1; \"s\" /* 7").colours, "rr.iiy..i.....n");
    EXPECT_EQ(analyse("go /*\nx\n"), (std::vector<int>{0, 0}));
}

TEST_F(Scanner, CaseBlindStyleConvertsReservedWords) {
    load("Style Pascal (.pas) { CASESENSITIVE => NO\n CASECONVERT => YES\n"
         " RESERVED => BEGIN\n => End\n => begin\n RESERVEDCOLOR => WHITE\n"
         " IDENTCOLOR => YELLOW\n SINGLELINECOMMENT => rem\n COMMENTCOLOR => GREEN\n}\n");
    Coloured out = color("begin x end");
    EXPECT_EQ(out.colours, "rrrrr.i.rrr");
    EXPECT_EQ(out.shown.substr(8), "End");
    const std::string first = out.shown.substr(0, 5);
    EXPECT_TRUE(first == "BEGIN" || first == "begin") << first;
    EXPECT_EQ(color("REM note").colours, "cccccccc"); // case-blind comment too
    style->caseConvert = 0;
    EXPECT_EQ(color("bEgIn").shown, "bEgIn");
}

TEST_F(Scanner, ClosingPreprocessorDelimiterEndsTheDirective) {
    load("Style Pas (.p) { RESERVED => begin\n OPENPREPROCESSOR => {$\n"
         " CLOSEPREPROCESSOR => }\n OPENCOMMENT => (*\n CLOSECOMMENT => *)\n"
         " PREPROCESSORCOLOR => MAGENTA\n RESERVEDCOLOR => WHITE\n IDENTCOLOR => YELLOW\n"
         " COMMENTCOLOR => GREEN\n}\n");
    Coloured out = color("{$R+} begin", statePreprocessor);
    EXPECT_EQ(out.colours, "ppppp.rrrrr");
    EXPECT_EQ(out.inPreprocessor, 0);
    EXPECT_EQ(color("{$I (*x*) a} b", statePreprocessor).colours, "ppppcccccppp.i");
}

// Python's strings: three quotes of either kind run across lines; one quote
// ends with its line.
const char* const pyStyle = "Style Py (.c) {\n"
                            " FOREGNDCOLOR => LIGHTGRAY\n"
                            " COMMENTCOLOR => GREEN\n STRINGCOLOR => CYAN\n"
                            " RESERVEDCOLOR => WHITE\n IDENTCOLOR => YELLOW\n"
                            " RESERVED => def\n SINGLELINECOMMENT => #\n"
                            " MULTILINESTRING => \"\"\"\n => '''\n"
                            " STRINGS => \"'\n ESCAPE => \\\n"
                            "}\n";

TEST_F(Scanner, MultiLineStringsRunAcrossLines) {
    load(pyStyle);
    const int first = stateInString, second = stateInString + 1;
    const struct {
        const char* text;
        std::vector<int> states;
    } cases[] = {
        {"a = \"\"\"x # y\nz\n\"\"\" # c\nq\n", {0, first, first, 0}},
        {"b = '''\n'''\n", {0, second}},
        // An escaped quote does not end the string; a line end after the
        // escape does not escape anything.
        {"\"\"\"a \\\"\"\"\nb\\\nc\"\"\"\nd\n", {0, first, first, 0}},
        // One quote, or a triple quote in a comment, ends with its line.
        {"s = \"abc\nt = 1 # \"\"\"\nu\n", {0, 0, 0}},
        // The other kind of triple quote does not close it.
        {"'''a \"\"\"\nb'''\nc\n", {0, second, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(analyse(c.text), c.states);
    }
    const struct {
        const char* line;
        int state;
        const char* colours;
    } lines[] = {
        {"def f(): \"\"\"doc # x", statePlain, "rrr.i....ssssssssss"},
        {"z \\\"\"\" w", first, "ssssssss"},
        {"\"\"\" + b # c", first, "sss...i.ccc"},
        {"ab''' x", second, "sssss.i"},
        {"\"\"\" x", second, "sssss"},
        {"'x' + y", statePlain, "sss...i"},
    };
    for (auto& l : lines) {
        SCOPED_TRACE(l.line);
        EXPECT_EQ(color(l.line, l.state).colours, l.colours);
    }
}

TEST(CompareWord, OrdersAndMatches) {
    EXPECT_EQ(compareWord("int", "int x", true), 0);
    EXPECT_EQ(compareWord("int", "int", true), 0);
    EXPECT_LT(compareWord("int", "integer", true), 0);
    EXPECT_LT(compareWord("int", "int_", true), 0);
    EXPECT_GT(compareWord("int", "if", true), 0);
    EXPECT_EQ(compareWord("INT", "int;", false), 0);
    EXPECT_NE(compareWord("INT", "int;", true), 0);
    EXPECT_EQ(compareWord("a b", "a b+", true), 0);
    // Bytes compare as signed values: 0xE9 orders before "a".
    EXPECT_LT(compareWord("\xE9", "a", true), 0);
    EXPECT_EQ(compareWord("\xE9", "\xE9\xE9", true), 0); // 0xE9 is no letter
}

TEST(FindReserved, BinarySearchOverManyWords) {
    clearStyles();
    std::string text = "Style W (.w) { CASESENSITIVE => NO\n RESERVED\n";
    for (int i = 0; i < 1000; ++i)
        text += " => k" + std::to_string(i * 7) + "\n";
    text += " => \xE9t\xE9\n => Zeta\n}\n";
    CString error;
    ASSERT_EQ(parseStyles(text.data(), static_cast<long long>(text.size()), "w", error), 1);
    const Style& s = *styles[0];
    for (int i = 0; i < 7000; ++i) {
        const std::string word = "K" + std::to_string(i) + " ";
        const CString* found = findReserved(s, word.c_str());
        if (i % 7 == 0) {
            ASSERT_NE(found, nullptr) << word;
            EXPECT_EQ(std::string(*found), "k" + std::to_string(i));
        } else {
            EXPECT_EQ(found, nullptr) << word;
        }
    }
    EXPECT_NE(findReserved(s, "\xE9t\xE9."), nullptr);
    EXPECT_NE(findReserved(s, "zeta"), nullptr);
    EXPECT_EQ(findReserved(s, "zetas"), nullptr);
    EXPECT_EQ(findReserved(s, "~"), nullptr);
    EXPECT_EQ(findReserved(s, ""), nullptr);
    clearStyles();
}

// Through the hooks, as the viewer runs it: a FileBuffer of a ".c" file is
// analysed while its line index is built, and drawTextLine colours its rows.
class SyntaxInTheViewer : public Scanner {
protected:
    void SetUp() override {
        Scanner::SetUp();
        conOpenMemory(25, 80);
        screenInfo.rows = 25;
        screenInfo.cols = 80;
        path = (std::filesystem::temp_directory_path() /
                ("vis_syntax_" + std::to_string(getpid()) + ".c"))
                   .string();
    }
    void TearDown() override {
        std::remove(path.c_str());
        Scanner::TearDown();
    }

    std::unique_ptr<FileBuffer> loaded(const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        std::filesystem::path p(path);
        auto b = std::make_unique<FileBuffer>(
            new FileInfo(p.parent_path().c_str(), p.filename().c_str(), path.c_str(),
                         static_cast<int64_t>(bytes.size()), Time(), Date(), 0));
        RecordingSink sink;
        b->load(sink, 80);
        return b;
    }

    // The foreground colours of row 2 after drawing `line` there, as letters.
    std::string drawn(FileBuffer& b, int64_t line, size_t width) {
        drawTextLine(b, line, 2);
        unsigned char cells[160];
        conGetText(1, 2, 80, 2, cells);
        std::string out;
        for (size_t i = 0; i < width; ++i)
            out += (cells[2 * i + 1] & 0x70) ? 'M' : letter(cells[2 * i + 1] & 0x0F);
        return out;
    }

    std::string path;
};

TEST_F(SyntaxInTheViewer, BufferGetsStatesAndColours) {
    auto b = loaded("#define A \\\r\n 1\r\nint x; /* a\n b */ y\n\"s\"");
    ASSERT_EQ(b->style, style);
    ASSERT_EQ(b->lineCount, 5);
    EXPECT_EQ(b->lineState(0), statePreprocessor);
    EXPECT_EQ(b->lineState(1), statePreprocessor);
    EXPECT_EQ(b->lineState(2), statePlain);
    EXPECT_EQ(b->lineState(3), stateInComment);
    EXPECT_EQ(b->lineState(4), statePlain);
    // Plain text is the style's foreground (light grey: 7 is no letter).
    EXPECT_EQ(drawn(*b, 2, 11), "rrr?iy?cccc");
    EXPECT_EQ(drawn(*b, 3, 7), "ccccc?i");
    EXPECT_EQ(drawn(*b, 4, 3), "sss");
}

// The pass skips the ordinary bytes after each one the analysis looks at; the
// line ends and layout switches among them must still count.
TEST_F(SyntaxInTheViewer, SkippedRunsKeepLineEndsAndLayoutSwitches) {
    const struct {
        const char* text;
        std::vector<int> states;
    } cases[] = {
        {"/* a \x02 b */ c\nd\n", {0, 1}},               // bold switch inside a comment
        {"s = \"a\x13z\";\nx\n", {0, 2}},                // underline inside a string
        {"x = 1; // note \x02\ny\n", {0, 1}},            // in a line comment
        {"x = 1; // note \xD1\x82\ny\n", {0, 0}},        // bit 7 set: a UTF-8 byte
        {"int a;\r\n/* b\r\nc */\r\nd", {0, 0, 4, 0}},   // CR LF
        {"a /* b\rc */ d\re", {0, 4, 0}},                // lone CRs
        {"s = \"a\\\"b /* c\";\nd\n", {0, 0}},           // an escaped quote
        {"   \t#define X \\\n  Y\nZ\n", {5, 5, 0}},      // blanks before the directive
        {"#define X 1 /* c */ \\\n  Y\nZ\n", {5, 5, 0}}, // a comment inside the directive
        {"#if A /* a\nb */ \\\n B\nC\n", {5, 4, 5, 0}},  // a comment past its line
        {"int x; #no\n  /* a */ #no\n", {0, 0}},         // "#" after text, also after a comment
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto b = loaded(c.text);
        ASSERT_EQ(b->lineCount, static_cast<int64_t>(c.states.size()));
        std::vector<int> states;
        for (int64_t i = 0; i < b->lineCount; ++i)
            states.push_back(b->lineState(i));
        EXPECT_EQ(states, c.states);
    }
}

// The pass skips long runs inside the string; the delimiters and line ends
// still count.
TEST_F(SyntaxInTheViewer, MultiLineStringsGetTheirLineStates) {
    load(pyStyle);
    const std::string filler(300, 'x');
    auto b = loaded("def f():\n    \"\"\"" + filler + "\n" + filler + " # no\n  \"\"\" # yes\nx\n");
    ASSERT_EQ(b->lineCount, 5);
    std::vector<int> states;
    for (int64_t i = 0; i < b->lineCount; ++i)
        states.push_back(b->lineState(i));
    EXPECT_EQ(states, (std::vector<int>{0, 0, stateInString, stateInString, 0}));
    EXPECT_EQ(drawn(*b, 3, 11), "sssss?ccccc");
}

TEST_F(SyntaxInTheViewer, SearchMarkKeepsItsColours) {
    auto b = loaded("return 0;\n");
    b->foundLine = 0;
    b->foundColumn = 2;
    b->foundLength = 3;
    EXPECT_EQ(drawn(*b, 0, 9), "rrMMMr?ny");
}

// The shipped style file routes manual pages through man, which keeps the
// overstrike markup, and compressed files through their decompressors.
class ShippedFilters : public ::testing::Test {
protected:
    void SetUp() override {
        clearStyles();
        conOpenMemory(25, 80);
        screenInfo.rows = 25;
        screenInfo.cols = 80;
        CString error;
        ASSERT_EQ(loadStyles(VIS_SOURCE_DIR "/data/vis.set", error), 1);
        dir = std::filesystem::temp_directory_path() / ("vis_filters_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        clearStyles();
    }

    static bool have(const char* program) {
        return std::filesystem::exists(std::string("/usr/bin/") + program) ||
               std::filesystem::exists(std::string("/bin/") + program);
    }

    std::unique_ptr<FileBuffer> loaded(const std::filesystem::path& file) {
        auto b = std::make_unique<FileBuffer>(new FileInfo(
            file.parent_path().c_str(), file.filename().c_str(), file.c_str(),
            static_cast<int64_t>(std::filesystem::file_size(file)), Time(), Date(), 0));
        RecordingSink sink;
        b->load(sink, 80);
        return b;
    }

    void write(const std::filesystem::path& file, const std::string& text) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    std::filesystem::path dir;
};

TEST_F(ShippedFilters, ManualPageShowsItsHeadingsBold) {
    if (!have("man"))
        GTEST_SKIP() << "man is not installed";
    const std::filesystem::path page = dir / "demo.1";
    write(page, ".TH DEMO 1\n.SH NAME\ndemo \\- show a page\n.SH SYNOPSIS\n.B demo\n"
                ".I file\n");
    auto b = loaded(page);
    ASSERT_NE(b->style, nullptr);
    EXPECT_EQ(std::string(b->style->name), "Manual");
    EXPECT_EQ(b->info->piped, 1);
    int64_t heading = -1;
    for (int64_t i = 0; i < b->lineCount; ++i)
        if (std::string(b->lineView(i)).rfind("N\bNA\bAM\bME\bE", 0) == 0)
            heading = i;
    ASSERT_GE(heading, 0) << "no overstruck NAME heading";
    drawTextLine(*b, heading, 2);
    unsigned char cells[8];
    conGetText(1, 2, 4, 2, cells);
    EXPECT_EQ(std::string({char(cells[0]), char(cells[2]), char(cells[4]), char(cells[6])}),
              "NAME");
    EXPECT_EQ(cells[1] & 0x0F, settings.view.boldColor);
}

// A file named like a page that is not one (a rotated log) is shown as it
// is: man would join its lines and drop those that begin with a dot.
TEST_F(ShippedFilters, RotatedLogNamedLikeAPageIsShownAsItIs) {
    const std::filesystem::path log = dir / "syslog.1";
    write(log, "Jan  1 host kernel: first line\nJan  1 host kernel: second line\n.dot line\n");
    auto b = loaded(log);
    ASSERT_NE(b->style, nullptr);
    EXPECT_EQ(std::string(b->style->name), "Manual");
    ASSERT_EQ(b->lineCount, 3);
    EXPECT_EQ(std::string(b->lineView(0)), "Jan  1 host kernel: first line");
    EXPECT_EQ(std::string(b->lineView(2)), ".dot line");
}

// ";" starts a comment in INI files only: elsewhere it separates list entries.
TEST_F(ShippedFilters, SemicolonIsACommentInIniFilesOnly) {
    const struct {
        const char* file;
        const char* line;
        bool comment; // the text after the ";" in the comment colour
    } cases[] = {
        {"a.ini", "key=1 ; note", true},
        {"a.desktop", "Categories=A;Utility", false},
        {"a.service", "ExecStart=a;b", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Style* s = findStyleForFile(c.file);
        ASSERT_TRUE(syntaxActive(s));
        const std::string line = c.line;
        std::vector<int> colours;
        int inComment = 0, inPreprocessor = 0;
        colorLine(*s, line.c_str(), 0, 7, inComment, inPreprocessor,
                  [&](long long, char, int colour) {
                      colours.push_back(colour);
                      return 1;
                  });
        ASSERT_EQ(colours.size(), line.size());
        EXPECT_EQ(colours.back() == s->commentColor, c.comment);
    }
}

// Each language style colours its own vocabulary: the word given gets the
// colour given, every one of its characters.
TEST_F(ShippedFilters, LanguageStylesColourTheirVocabulary) {
    const struct {
        const char* file;
        const char* line;
        const char* word;
        int Style::*colour;
    } cases[] = {
        {"a.c", "static int n = sizeof(long);", "sizeof", &Style::reservedColor},
        {"a.h", "#ifndef A_H", "#ifndef A_H", &Style::preprocessorColor},
        {"a.cpp", "template <typename T> constexpr auto f();", "constexpr", &Style::reservedColor},
        {"a.cc", "x = y; // note", "// note", &Style::commentColor},
        {"A.java", "public final class A extends B {", "extends", &Style::reservedColor},
        {"a.ts", "export async function f(): Promise<void> {", "async", &Style::reservedColor},
        {"a.js", "const s = `tpl`;", "`tpl`", &Style::stringColor},
        {"a.py", "    def f(self): return None  # x", "None", &Style::reservedColor},
        {"a.py", "x = 1  # note", "# note", &Style::commentColor},
        {"a.sh", "shopt -s nullglob", "shopt", &Style::reservedColor},
        {"a.sh", "pushd \"$dir\" >/dev/null", "pushd", &Style::reservedColor},
        {"a.sh", "if [ -n \"$x\" ]; then", "then", &Style::reservedColor},
        {"a.sh", "while test $# -gt 0; do", "do", &Style::reservedColor},
        {"a.sh", "case $# in # count", "# count", &Style::commentColor},
        {"a.rs", "pub fn f(b: Box<dyn Error>) {", "dyn", &Style::reservedColor},
        {"a.go", "func main() { defer close(ch) }", "defer", &Style::reservedColor},
        {"a.pas", "procedure Foo; { note }", "{ note }", &Style::commentColor},
        {"a.pas", "procedure Foo;", "procedure", &Style::reservedColor},
        {"a.sql", "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW", "BEFORE",
         &Style::reservedColor},
        {"a.sql", "CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW", "EACH",
         &Style::reservedColor},
        {"a.sql", "alter table a rename to b; -- why", "rename", &Style::reservedColor},
        {"a.sql", "alter table a rename to b; -- why", "-- why", &Style::commentColor},
        {"a.mk", ".PHONY: all", ".PHONY", &Style::reservedColor},
        {"a.mk", "ifeq ($(CC),gcc)", "ifeq", &Style::reservedColor},
        {"a.cmake", "FetchContent_MakeAvailable(googletest)", "FetchContent_MakeAvailable",
         &Style::reservedColor},
        {"a.cmake", "ADD_EXECUTABLE(vis main.cpp) # x", "ADD_EXECUTABLE", &Style::reservedColor},
        {"a.ini", "[section]", "[section]", &Style::preprocessorColor},
        {"a.conf", "enabled = yes", "yes", &Style::reservedColor},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        Style* s = findStyleForFile(c.file);
        ASSERT_TRUE(syntaxActive(s));
        const std::string line = c.line;
        const size_t at = line.find(c.word);
        ASSERT_NE(at, std::string::npos);
        std::vector<int> colours;
        int inComment = 0, inPreprocessor = 0;
        // The line's start state, as the analysis records it.
        int state = statePlain;
        SyntaxAnalysis a;
        beginSyntaxAnalysis(a, *s);
        for (size_t i = 0; i <= line.size(); ++i)
            syntaxStep(a, line.c_str() + i, state);
        colorLine(*s, line.c_str(), state, 7, inComment, inPreprocessor,
                  [&](long long, char, int colour) {
                      colours.push_back(colour);
                      return 1;
                  });
        ASSERT_EQ(colours.size(), line.size());
        for (size_t i = at; i < at + std::strlen(c.word); ++i)
            EXPECT_EQ(colours[i], s->*c.colour) << "at " << i;
    }
}

// A compressed manual page is formatted, whichever the compressor; other
// compressed text, also under a name like a page's (a rotated log), comes out
// as it is.
TEST_F(ShippedFilters, CompressedManualPageIsFormatted) {
    if (!have("man"))
        GTEST_SKIP() << "man is not installed";
    const struct {
        const char* name;
        const char* text;
        const char* firstLine; // of the buffer, "" to look for the heading
    } cases[] = {
        {"demo.1", ".\\\" a comment first\n.TH DEMO 1\n.SH NAME\ndemo \\- a page\n", ""},
        {"syslog.2", ".TX not a page\n.SH NAME\n", ".TX not a page"},
    };
    for (const char* program : {"gzip", "bzip2", "xz"}) {
        if (!have(program))
            continue;
        const std::string extension = std::string(".") + (program[0] == 'g'   ? "gz"
                                                          : program[0] == 'b' ? "bz2"
                                                                              : "xz");
        for (auto& c : cases) {
            SCOPED_TRACE(c.name + extension);
            const std::filesystem::path plain = dir / "page";
            write(plain, c.text);
            const std::filesystem::path packed = dir / (c.name + extension);
            ASSERT_EQ(std::system((std::string(program) + " -c '" + plain.string() + "' > '" +
                                   packed.string() + "'")
                                      .c_str()),
                      0);
            auto b = loaded(packed);
            ASSERT_GT(b->lineCount, 1);
            if (*c.firstLine) {
                EXPECT_EQ(std::string(b->lineView(0)), c.firstLine);
                continue;
            }
            bool heading = false;
            for (int64_t i = 0; i < b->lineCount; ++i)
                heading |= std::string(b->lineView(i)).rfind("N\bNA\bAM\bME\bE", 0) == 0;
            EXPECT_TRUE(heading) << "no overstruck NAME heading";
        }
    }
}

TEST_F(ShippedFilters, CompressedFilesAreShownUncompressed) {
    const struct {
        const char* program;
        const char* extension;
    } cases[] = {{"gzip", ".gz"}, {"bzip2", ".bz2"}, {"xz", ".xz"}, {"xz", ".XZ"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.program);
        if (!have(c.program))
            continue;
        const std::filesystem::path plain = dir / "note.txt";
        write(plain, "first line\nsecond line\n");
        const std::filesystem::path packed = dir / (std::string("it's a note") + c.extension);
        const std::string command =
            std::string(c.program) + " -c '" + plain.string() + "' > \"" + packed.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
        auto b = loaded(packed);
        ASSERT_EQ(b->lineCount, 2);
        EXPECT_EQ(std::string(b->lineView(1)), "second line");
    }
}

} // namespace

// The syntax states of an index built in the background, step by step on a
// thread of its own, are those of the pass at once: on the project's own
// sources of several languages, and on a generated text whose comments,
// strings and directives run across the builder's steps.
TEST_F(ShippedFilters, BackgroundIndexHasTheStatesOfThePassAtOnce) {
    std::string generated;
    for (int i = 0; i < 3000; i++) {
        generated += "#define M" + std::to_string(i) + " \\\n  (" + std::to_string(i) + ")\n";
        generated += "/* a comment\n   over lines " + std::to_string(i) + " */ int x = 0x1F;\n";
        generated += "char* s = \"a \\\" string\"; // tail " + std::string(i % 50, '*') + "\n";
    }
    write(dir / "generated.c", generated);
    struct Source {
        std::filesystem::path from; // copied, so that its name picks its style
        const char* name;
    } sources[] = {
        {VIS_SOURCE_DIR "/viewer/buffer/lineindex.cpp", "lineindex.cpp"},
        {VIS_SOURCE_DIR "/lib/regexpr.cpp", "regexpr.cpp"},
        {VIS_SOURCE_DIR "/scripts/charwidth.py", "charwidth.py"},
        {VIS_SOURCE_DIR "/Makefile", "Makefile"},
        {VIS_SOURCE_DIR "/data/vis.set", "vis.set"},
        {dir / "generated.c", "generated.c"},
    };
    const int64_t savedChunk = testChunkBytes, savedBackground = testBackgroundIndexBytes;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        std::filesystem::path file = dir / source.name;
        if (source.from != file)
            std::filesystem::copy_file(source.from, file,
                                       std::filesystem::copy_options::overwrite_existing);
        testBackgroundIndexBytes = int64_t(1) << 40;
        auto once = loaded(file);
        ASSERT_EQ(once->indexing(), 0);
        testBackgroundIndexBytes = 0;
        testChunkBytes = 777; // steps of 777 bytes
        auto background = loaded(file);
        RecordingSink sink;
        background->waitForIndex(sink, INT64_MAX, -1);
        testChunkBytes = savedChunk;
        ASSERT_EQ(background->lineCount, once->lineCount);
        ASSERT_EQ(background->style, once->style);
        int64_t differ = 0;
        for (int64_t i = 0; i < once->lineCount; i++) {
            EXPECT_EQ(background->lineView(i), once->lineView(i)) << "line " << i;
            differ += background->lineState(i) != once->lineState(i);
        }
        EXPECT_EQ(differ, 0);
    }
    testChunkBytes = savedChunk;
    testBackgroundIndexBytes = savedBackground;
}
