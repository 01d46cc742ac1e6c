// Speed of the viewer's own searches on a loaded FileBuffer: a plain and a
// regular-expression search for a word near the end of generated 100 MB and
// 1 GB files (lines of 60 to 100 characters), forward from the first line
// through the same code the search keys use, in MB/s; beside them grep -c
// for the same word and for the same expression, timed in the same run (and
// grep -ic, which ignores case as a Find does). A second expression with no
// literal start is still scanned for the run "EBRA" that every match holds;
// a third, of brackets only, holds no such run and shows the search that
// asks the matcher line by line. Then the End key and a go to the middle
// line, which must not depend on the file's size. Last, one line of 1 MB
// that an expression does not match.
//
// Usage: bench_search [directory for the files] [sizes in MB ...]
// (default: the system's temporary directory, 100 and 1024). Nothing is
// checked against a time limit.
#include "viewer/view/searching.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "ui/screenlock.h"
#include "ui/video.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/view/showbuffer.h"
#include "viewer/view/viewkeys.h"

namespace {

const char plainWord[] = "QUOKKA";
const char expression[] = "ZEBRA.*FINCH";
// The same without a literal start, and with no literal run at all: only
// the last goes to the matcher line by line.
const char bracketed[] = "[Z]EBRA.*FINCH";
const char noLiteral[] = "[Z][E][B][R][A].*[F][I][N][C][H]";

// Lines of 60 to 100 characters of words; the one line holding both the
// word and the expression's match lies 99% of the way through.
void writeFile(const std::string& path, int64_t size) {
    static const char* words[] = {"the",  "quick", "brown",  "fox",    "jumps",  "over",
                                  "lazy", "dog",   "viewer", "buffer", "search", "line",
                                  "text", "with",  "some",   "words",  "and",    "more",
                                  "file", "zebu",  "finch",  "Zebu",   "quokk",  "ZEBR"};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(seed >> 33);
    };
    int64_t written = 0;
    bool placed = false;
    std::string line;
    while (written < size) {
        line.clear();
        size_t target = 60 + next() % 41;
        if (!placed && written >= size / 100 * 99) {
            line = "a ZEBRA met a FINCH and a QUOKKA";
            placed = true;
        }
        while (line.size() < target) {
            if (!line.empty())
                line += ' ';
            line += words[next() % (sizeof words / sizeof *words)];
        }
        line.resize(target);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), f);
        written += static_cast<int64_t>(line.size());
    }
    std::fclose(f);
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Best of three, to keep the page cache and the first touch out of it.
template <class F> double bestOf(F run) {
    double best = 1e30;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, seconds(start));
    }
    return best;
}

void viewerSearch(FileBuffer& buffer, const char* what, const char* text, bool ignoreCase,
                  bool regular, double mb) {
    int64_t line = -1, column = 0, length = 0;
    double t = bestOf([&] {
        LineMatcher matcher(text, ignoreCase, regular);
        line = searchLines(buffer, matcher, 0, true, column, length);
    });
    std::printf("  viewer %-22s %8.3f s %9.0f MB/s  (line %lld of %lld, column %lld)\n", what, t,
                mb / t, static_cast<long long>(line + 1), static_cast<long long>(buffer.lineCount),
                static_cast<long long>(column));
}

void grepSearch(const std::string& path, const char* what, const std::string& pattern, double mb,
                const char* options = "-c") {
    std::string command =
        std::string("grep ") + options + " '" + pattern + "' '" + path + "' > /dev/null";
    double t = bestOf([&] {
        if (std::system(command.c_str()) == -1)
            std::perror("grep");
    });
    std::printf("  grep %-3s %-20s %8.3f s %9.0f MB/s\n", options, what, t, mb / t);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    std::vector<int64_t> sizes;
    for (int i = 2; i < argc; i++)
        sizes.push_back(std::atoll(argv[i]));
    if (sizes.empty())
        sizes = {100, 1024};

    conOpenMemory(25, 80);
    videoGetInfo(screenInfo);
    createScreenLock();

    for (int64_t mbSize : sizes) {
        std::string path = (dir / ("vis_bench_search_" + std::to_string(mbSize) + ".txt")).string();
        writeFile(path, mbSize * 1024 * 1024);
        int64_t size = static_cast<int64_t>(fs::file_size(path));
        double mb = static_cast<double>(size) / (1024 * 1024);
        auto start = std::chrono::steady_clock::now();
        FileBuffer buffer(new FileInfo(dir.c_str(), fs::path(path).filename().c_str(), path.c_str(),
                                       size, Time(), Date(), 0));
        loadBuffer(buffer);
        std::printf("%.0f MB, %lld lines, loaded in %.2f s\n", mb,
                    static_cast<long long>(buffer.lineCount), seconds(start));
        viewerSearch(buffer, "plain (Scan)", plainWord, false, false, mb);
        viewerSearch(buffer, "plain (Find)", plainWord, true, false, mb);
        viewerSearch(buffer, "regexp (Scan)", expression, false, true, mb);
        viewerSearch(buffer, "regexp (Find)", expression, true, true, mb);
        viewerSearch(buffer, "regexp [Z] (Scan)", bracketed, false, true, mb);
        viewerSearch(buffer, "regexp [..] (Scan)", noLiteral, false, true, mb);
        grepSearch(path, plainWord, plainWord, mb);
        grepSearch(path, "'ZEBRA.*FINCH'", expression, mb);
        grepSearch(path, "'[Z]EBRA.*FINCH'", bracketed, mb);
        grepSearch(path, "'[Z][E]..[H]'", noLiteral, mb);
        // The same ignoring case, beside the Find lines.
        grepSearch(path, plainWord, plainWord, mb, "-ic");
        grepSearch(path, "'ZEBRA.*FINCH'", expression, mb, "-ic");
        // The keys as the view gets them, page drawn included.
        double end = bestOf([&] {
            handleViewKey(buffer, keys::Home);
            handleViewKey(buffer, keys::End);
        });
        int64_t endTop = buffer.textTop + 1;
        std::string middle = std::to_string(buffer.lineCount / 2);
        double goTo = bestOf([&] {
            for (char c : middle)
                conPushKey(c);
            conPushKey(13);
            handleViewKey(buffer, 'G');
        });
        std::printf("  viewer Home, End              %8.6f s  (top line %lld of %lld)\n", end,
                    static_cast<long long>(endTop), static_cast<long long>(buffer.lineCount));
        std::printf("  viewer go to line %-12s %8.6f s  (top line %lld)\n", middle.c_str(), goTo,
                    static_cast<long long>(buffer.textTop + 1));
        buffer.unload(1);
        fs::remove(path);
    }
    // One long line without a match: the expression itself would try each of
    // its starts to the line's end.
    {
        std::string path = (dir / "vis_bench_search_long.txt").string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::perror(path.c_str());
            return 1;
        }
        std::string line(1024 * 1024, 'x');
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputs("\n", f);
        std::fclose(f);
        FileBuffer buffer(new FileInfo(dir.c_str(), "vis_bench_search_long.txt", path.c_str(),
                                       static_cast<int64_t>(line.size() + 1), Time(), Date(), 0));
        loadBuffer(buffer);
        std::printf("one line of 1 MB\n");
        viewerSearch(buffer, "regexp x.*Q (Scan)", "x.*Q", false, true, 1);
        viewerSearch(buffer, "regexp x.*Q (Find)", "x.*Q", true, true, 1);
        buffer.unload(1);
        fs::remove(path);
    }
    closeScreenLock();
    return 0;
}
