// Times what UTF-8 text and colour sequences cost: the index pass over a
// UTF-8 file against an ASCII file of the same size (with and without word
// break), and the drawing of a page of ASCII, UTF-8, wide (CJK), coloured
// (ls --color) and overstruck (man) text on 80- and 200-column screens.
//
//   bench_utf8 [MB]   size of the generated files, default 1024
//
// The files are written to /tmp and removed afterwards; every timing of the
// index pass is the best of three, with the file in memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/render.h"
#include "viewer/view/showbuffer.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Words of the kinds of text on a Linux system.
const char* const asciiWords[] = {"the", "viewer", "draws", "lines", "of", "text,", "0x1F",
                                  "{",   "return", "size;", "}",     "//", "note"};
const char* const utf8Words[] = {"Grüße",    "aus", "Köln",  "—",        "“quotes”", "€5", "日本語",
                                 "テキスト", "😀",   "naïve", "Ελληνικά", "Привет",   "the"};

// Adds whole words until the line has at least width bytes, so it can run over by part of a word.
// Width counts bytes and not columns: "Grüße " is 8 bytes but 6 columns, so a UTF-8 line fills
// less of a row than an ASCII one.
std::string line(std::mt19937& random, const char* const* words, int count, int width) {
    std::string s;
    while (static_cast<int>(s.size()) < width) {
        s += words[random() % count];
        s += ' ';
    }
    return s;
}

// The fixed seed gives the same text on every run, so timings can be compared. Blocks of at least
// 1 MiB hold whole lines, so the file may end up somewhat larger than bytes.
std::string write(const std::string& path, int64_t bytes, bool utf8) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::mt19937 random(1);
    std::string block;
    int64_t written = 0;
    while (written < bytes) {
        block.clear();
        while (block.size() < (1 << 20))
            block += line(random, utf8 ? utf8Words : asciiWords, 13, 60 + random() % 40) + "\n";
        std::fwrite(block.data(), 1, block.size(), f);
        written += static_cast<int64_t>(block.size());
    }
    std::fclose(f);
    return path;
}

// Takes the size from the disk, so the file must be complete and closed by now. The caller owns
// the buffer and deletes it.
FileBuffer* open(const std::string& path, int charset) {
    std::filesystem::path p(path);
    auto* b = new FileBuffer(
        new FileInfo(p.parent_path().c_str(), p.filename().c_str(), path.c_str(),
                     static_cast<int64_t>(std::filesystem::file_size(p)), Time(), Date(), 0));
    b->charset = charset;
    loadBuffer(*b);
    return b;
}

// The shortest run is the one least disturbed by other work on the machine. 1e9 seconds is longer
// than a run will last, so the first timing replaces it.
double bestAnalyse(FileBuffer& b) {
    double best = 1e9;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        analyseBuffer(b);
        best = std::min(best, seconds(start));
    }
    return best;
}

void indexPass(int64_t megabytes) {
    std::string ascii = write("/tmp/vis_bench_utf8_ascii.txt", megabytes << 20, false);
    std::string utf8 = write("/tmp/vis_bench_utf8_utf8.txt", megabytes << 20, true);
    // The ASCII file gets the UTF-8 charset too, so that the two timings differ by the text and
    // not by the charset setting.
    FileBuffer* a = open(ascii, charsetUtf8);
    FileBuffer* u = open(utf8, charsetUtf8);
    double mb = static_cast<double>(megabytes);
    // wordBreak is a global setting: both buffers are timed under one value before it changes, and
    // it goes back to 0 after the loop.
    for (int wordBreak = 0; wordBreak < 2; wordBreak++) {
        settings.view.wordBreak = wordBreak;
        double ta = bestAnalyse(*a), tu = bestAnalyse(*u);
        std::printf("index pass%s, %lld MB\n", wordBreak ? " with word break" : "",
                    static_cast<long long>(megabytes));
        std::printf("  ASCII   %7.3f s  %7.0f MB/s\n", ta, mb / ta);
        std::printf("  UTF-8   %7.3f s  %7.0f MB/s  (%.2fx ASCII)\n", tu, mb / tu, tu / ta);
    }
    settings.view.wordBreak = 0;
    delete a;
    delete u;
    std::filesystem::remove(ascii);
    std::filesystem::remove(utf8);
}

void pageDraws(int rows, int cols) {
    conOpenMemory(rows, cols);
    screenInfo.rows = rows;
    screenInfo.cols = cols;
    std::mt19937 random(2);
    std::string cjk, coloured, man, ascii, utf8;
    for (int i = 0; i < rows; i++) {
        ascii += line(random, asciiWords, 13, cols) + "\n";
        utf8 += line(random, utf8Words, 13, cols) + "\n";
        for (int k = 0; k < cols / 2; k++)
            cjk += "\xE6\x97\xA5";
        cjk += "\n";
        // The colour sequences take no column: each turn shows "directory " in 10 columns, so an
        // 80-column line gets 6 turns and 60 visible columns.
        for (int k = 0; k < cols / 12; k++)
            coloured += "\x1b[01;34mdirectory\x1b[0m ";
        coloured += "\n";
        // Bold is a character struck over itself, so "ls" becomes l, backspace, l, s, backspace,
        // s; underline is an underscore struck over by the letter. The last pair does the same
        // with a three-byte character.
        for (const char* w : {"NAME", "ls", "list", "directory", "contents"}) {
            for (const char* c = w; *c; c++)
                man += std::string(1, *c) + "\b" + *c;
            man += " _\bu_\bn_\bd_\be_\br \xE2\x80\x90\b\xE2\x80\x90 ";
        }
        man += "\n";
    }
    const struct {
        const char* name;
        std::string text;
    } pages[] = {{"ASCII", ascii},
                 {"UTF-8", utf8},
                 {"CJK, all wide", cjk},
                 {"colour sequences", coloured},
                 {"overstrike", man}};
    std::printf("page draw, %d x %d\n", rows, cols);
    for (const auto& p : pages) {
        std::string path = "/tmp/vis_bench_utf8_page.txt";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(p.text.data(), 1, p.text.size(), f);
        std::fclose(f);
        FileBuffer* b = open(path, charsetUtf8);
        const int n = 2000;
        // One draw before the clock starts keeps first-time costs out of the mean.
        redraw(*b);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; i++)
            redraw(*b);
        double page = seconds(start) / n;
        // The lock is taken before the clock starts and released after it is read, so its own cost
        // stays out of the scroll figure.
        lockScreen();
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; i++) {
            // One row down, as the Down key scrolls: move the rows, draw one.
            videoMoveText(1, 3, cols, rows - 1, 1, 2);
            // The modulo keeps the second argument below the number of lines in the text: with 25
            // rows it cycles through 0..22.
            drawTextLine(*b, i % (rows - 2), rows - 1);
        }
        double scroll = seconds(start) / n;
        unlockScreen();
        std::printf("  %-18s %7.1f us a page  %7.1f us a one-row scroll\n", p.name, page * 1e6,
                    scroll * 1e6);
        delete b;
        std::filesystem::remove(path);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The memory backend keeps its cells in an array and conFlush writes nothing for it, so only
    // the printed results reach stdout. The screen lock has to exist before pageDraws takes it.
    conOpenMemory(25, 80);
    screenInfo.rows = 25;
    screenInfo.cols = 80;
    createScreenLock();
    settings.view.textWithLayout = 1;
    pageDraws(25, 80);
    pageDraws(60, 200);
    indexPass(argc > 1 ? std::atoll(argv[1]) : 1024);
    return 0;
}
