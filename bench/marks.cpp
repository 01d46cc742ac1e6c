// Times drawing a page with every match of the last search marked against
// drawing it without marks: a page of ordinary text lines, and a page of
// lines of a megabyte each (where the marks look at no more of a line than
// a row can show). Plain text and a regular expression, ignoring case.
//
//   bench_marks
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/view/render.h"
#include "viewer/view/searching.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/viewkeys.h"

namespace {

// Returns the mean over 200 redraws, since a single page draws too quickly to time well by itself.
// The buffer's position and marks must be set beforehand; the loop changes neither.
double secondsPerPage(FileBuffer& buffer) {
    constexpr int pages = 200;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pages; i++)
        redraw(buffer);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / pages;
}

// Loads the file once and runs two rounds on the same buffer, plain text then regular expression.
// Each round times the unmarked page first, so the printed ratio compares drawings of the same
// buffer.
void measure(const std::string& path, const char* what) {
    namespace fs = std::filesystem;
    FileBuffer buffer(new FileInfo(fs::path(path).parent_path().c_str(),
                                   fs::path(path).filename().c_str(), path.c_str(),
                                   static_cast<int64_t>(fs::file_size(path)), Time(), Date(), 0));
    loadBuffer(buffer);
    for (int regexp : {0, 1}) {
        settings.regexpSearch = regexp;
        // Without this the second round's unmarked timing would still carry the matches found in
        // the first.
        clearFound(buffer);
        double plain = secondsPerPage(buffer);
        // The search text is queued before the key is handled, because the prompt takes its input
        // from the console. The bracketed form matches the same words as the plain one, so both
        // rounds mark the same text.
        for (char c : std::string(regexp ? "wor[d]" : "word"))
            conPushKey(c);
        conPushKey(13);
        handleViewKey(buffer, 'f');
        // The search may have moved the page; going back to the top makes both timings draw the
        // same rows.
        buffer.textTop = 0;
        double marked = secondsPerPage(buffer);
        std::printf("  %-28s %-7s page %9.6f s, with every match marked %9.6f s (%.2fx)\n", what,
                    regexp ? "regexp" : "plain", plain, marked, marked / plain);
    }
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    conOpenMemory(25, 80);
    videoGetInfo(screenInfo);
    createScreenLock();
    // The fixed seed gives the same text on every run, keeping results comparable.
    std::mt19937 random(1);
    const char* words[] = {"word", "other", "Word", "text", "line", "more"};

    std::string ordinary = (fs::temp_directory_path() / "vis_bench_marks_lines.txt").string();
    {
        std::FILE* f = std::fopen(ordinary.c_str(), "wb");
        for (int line = 0; line < 1000; line++) {
            std::string text;
            // Words add 5 or 6 bytes with their space, so a line ends up 70 to 75 bytes long.
            while (text.size() < 70)
                text += std::string(words[random() % 6]) + " ";
            std::fprintf(f, "%s\n", text.c_str());
        }
        std::fclose(f);
    }
    std::string longLines = (fs::temp_directory_path() / "vis_bench_marks_long.txt").string();
    {
        std::FILE* f = std::fopen(longLines.c_str(), "wb");
        std::string text;
        while (text.size() < (1 << 20))
            text += std::string(words[random() % 6]) + " ";
        // One text is repeated 30 times, enough to fill the 23 rows with long lines.
        for (int line = 0; line < 30; line++)
            std::fprintf(f, "%s\n", text.c_str());
        std::fclose(f);
    }
    std::printf("drawing one page of 23 rows, 200 times\n");
    measure(ordinary, "ordinary lines of 70 bytes");
    measure(longLines, "lines of 1 MB");
    fs::remove(ordinary);
    fs::remove(longLines);
    return 0;
}
