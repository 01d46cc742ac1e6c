// Speed of the syntax scanner over a generated C source coloured by the
// shipped C style:
//   - the line index of a FileBuffer (FileBuffer::analyse, the viewer's own
//     pass) with the syntax analysis, against the same index of the same
//     contents without a style (the plain pass, which may use several
//     threads, and the same pass on one thread, as the analysis runs);
//   - the colouring of screen lines;
//   - the reading of a style file with a long list of reserved words.
//
// usage: bench_syntax [vis.set [MB]]   defaults: the shipped data/vis.set, 100 MB
#include "viewer/style/syntax.h"
#include "console/console.h"
#include "seams/seams.h"
#include "ui/video.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"
#include "viewer/view/showbuffer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

const std::string unit = "#include <stdio.h>\n"
                         "/* A comment that spans\n   two lines. */\n"
                         "static int count_words(const char* text, int limit) {\n"
                         "    int n = 0x1F; // start\n"
                         "    while (*text && n < limit) { if (text[0] == '\\\\') n++; }\n"
                         "    return printf(\"%d words\\n\", n) + 3.14;\n"
                         "}\n";

// The best of three runs of analyse (the contents are in memory already).
double timeAnalyse(FileBuffer& buffer) {
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        analyseBuffer(buffer);
        best = std::min(best, seconds(start));
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : VIS_SOURCE_DIR "/data/vis.set";
    const long long megabytes = argc > 2 ? std::atoll(argv[2]) : 100;
    CString error;
    if (!loadStyles(path, error) || styles.empty()) {
        std::fprintf(stderr, "%s: cannot read styles from %s\n%s", argv[0], path,
                     static_cast<const char*>(error));
        return 1;
    }
    conOpenMemory(25, 80);
    screenInfo.rows = 25;
    screenInfo.cols = 80;

    const std::string file =
        (std::filesystem::temp_directory_path() / "vis_bench_syntax.c").string();
    {
        std::string text;
        while (text.size() < static_cast<size_t>(megabytes) << 20)
            text += unit;
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
            return 1;
        }
        std::fclose(f);
    }
    const std::filesystem::path p(file);
    FileBuffer buffer(new FileInfo(p.parent_path().c_str(), p.filename().c_str(), file.c_str(),
                                   static_cast<int64_t>(std::filesystem::file_size(p)), Time(),
                                   Date(), 0));
    Style* style = buffer.style;
    if (!syntaxActive(style)) {
        std::fprintf(stderr, "%s: no C style with reserved words in %s\n", argv[0], path);
        std::filesystem::remove(p);
        return 1;
    }
    loadBuffer(buffer);
    const double mb = static_cast<double>(buffer.info->size) / (1 << 20);

    const double withSyntax = timeAnalyse(buffer);
    const long long lines = buffer.lineCount;
    buffer.style = nullptr;
    const double plain = timeAnalyse(buffer);
    const int64_t savedChunkBytes = testChunkBytes;
    testChunkBytes = INT64_MAX; // one piece: the plain pass on one thread
    const double plainOneThread = timeAnalyse(buffer);
    testChunkBytes = savedChunkBytes;
    buffer.style = style;
    std::printf("%.0f MB, %lld lines\n", mb, lines);
    std::printf("  index, plain           %7.3f s  %8.0f MB/s\n", plain, mb / plain);
    std::printf("  index, plain, 1 thread %7.3f s  %8.0f MB/s\n", plainOneThread,
                mb / plainOneThread);
    std::printf("  index with analysis    %7.3f s  %8.0f MB/s  (%.1fx the plain pass, %.1fx on one "
                "thread)\n",
                withSyntax, mb / withSyntax, withSyntax / plain, withSyntax / plainOneThread);

    // Colouring: 100,000 screen lines.
    std::vector<std::string> rows;
    for (size_t at = 0, nl; (nl = unit.find('\n', at)) != std::string::npos; at = nl + 1)
        rows.push_back(unit.substr(at, nl - at));
    auto start = std::chrono::steady_clock::now();
    long long cells = 0;
    for (int i = 0; i < 100000; ++i) {
        int inComment = 0, inPreprocessor = 0;
        const std::string& row = rows[i % rows.size()];
        colorLine(*style, row.c_str(), 0, 7, inComment, inPreprocessor,
                  [&cells](long long, char, int) { return ++cells > 0 ? 1 : 0; });
    }
    const double t = seconds(start);
    std::printf("  colouring              100000 lines (%lld bytes) in %.3f s (%.1f us a line)\n",
                cells, t, t * 1e6 / 100000);

    // Reading a style file with a long word list (start-up time).
    {
        std::string words = "Style Words (.words) {\nRESERVED\n";
        const int count = 200000;
        for (int i = 0; i < count; ++i)
            words += "=> word" + std::to_string(i) + "\n";
        words += "}\n";
        start = std::chrono::steady_clock::now();
        const int ok =
            parseStyles(words.data(), static_cast<long long>(words.size()), "words.set", error);
        const double read = seconds(start);
        std::printf("  style file             %d reserved words read in %.3f s%s\n", count, read,
                    ok ? "" : " (error)");
    }
    buffer.unload(1);
    std::filesystem::remove(p);
    return 0;
}
