// FileBuffer: one file loaded into the viewer.
//
// Holds the file's directory entry (FileInfo), its whole contents in one
// block (a regular file's mapped, piped input's read) with a line index, the
// scroll positions, ten bookmarks, the search mark and the syntax style
// chosen for it. The buffer owns its FileInfo, its
// contents and its index, and frees them itself. Nothing writes into the
// contents once read: a line is a start and a length in the index, and its
// line end stays in the contents as it came (the hexadecimal view shows it).
// The contents are always followed by one NUL byte, so a walk that stops at
// NUL never runs past them; a line's own text holds no NUL (a NUL ends a
// line) but is not NUL-terminated.
//
// A plain model: it never draws and reaches no screen state. What load and
// analyse have to say (progress, errors, a new size, a filter taking the
// terminal) goes to the BufferSink their caller hands in.
//
// Sizes, offsets, line numbers and counts are 64-bit; line numbers, rows and
// offsets count from 0.
//
// Threads: everything here belongs to the main thread, except that another
// thread (the clock) may ask hasChanged(), or stat the file itself and hand
// the result to compareWithDisk(). The file's status as last seen (info's
// size, time and date, and the change mark) is guarded by the buffer's own
// lock: the main thread writes it and other threads read it only through the
// calls below (stamp(), changedOnDisk()), never under the screen lock, so a
// stat that hangs never holds up drawing. load and analyse spread the work
// for a large buffer over a few worker threads of their own, which touch only
// the contents and the index and have ended when the call returns. A large
// file's index is built by an IndexBuilder on a thread of its own that
// lives on after load (see indexing()): it writes only records past the
// lines taken so far, and the buffer ends it before the contents or the
// index go.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/fileinfo.h"
#include "viewer/buffer/linestate.h"

class BufferSink;
class IndexBuilder;
struct Style;
struct SysFileStatus;

// How a buffer's bytes are read as characters when drawn.
enum Charset {
    charsetCp437 = 0, // one byte, one cell: the code page 437 glyph of each byte
    charsetUtf8 = 1,  // UTF-8 characters of any width
};

// One entry of the line index, 8 bytes: where line k starts, its start
// state, and how many bytes the line end of the line before it took (0: none,
// 1, or 2 for CR LF). The index holds one entry more than there are lines:
// its start is where a line after the last would begin, and its line-end
// length is the last line's. So line k's text is
//     [start(k), start(k + 1) - endBefore(k + 1))
// and every field of an entry is known when the line before it ends (which
// lets the threads that index pieces of the contents write whole entries).
class LineRecord {
public:
    // Starts of 48 bits: contents of up to 256 TiB. States of 14 bits.
    static constexpr int64_t maxStart = (int64_t(1) << 48) - 1;
    static constexpr int32_t maxState = (1 << 14) - 1;

    LineRecord() = default;
    LineRecord(int64_t start, int32_t state, int endBefore)
        : bits(static_cast<uint64_t>(start) | static_cast<uint64_t>(endBefore & 3) << 48 |
               static_cast<uint64_t>(clampState(state)) << 50) {}

    int64_t start() const { return static_cast<int64_t>(bits & startMask); }
    int endBefore() const { return static_cast<int>(bits >> 48 & 3); }
    int32_t state() const { return static_cast<int32_t>(bits >> 50); }
    void setState(int32_t state) {
        bits = (bits & ~(~uint64_t(0) << 50)) | static_cast<uint64_t>(clampState(state)) << 50;
    }

private:
    static constexpr uint64_t startMask = (uint64_t(1) << 48) - 1;
    // A state the record cannot hold starts its line plain.
    static int32_t clampState(int32_t state) {
        return state >= 0 && state <= maxState ? state : statePlain;
    }
    uint64_t bits = 0;
};

static_assert(sizeof(LineRecord) == 8, "line records stay 8 bytes");

// Lines found past the ones the background index has reached (see
// FileBuffer::linesAhead): their records, with the one after the last, the
// first of them being line `first` of the contents.
struct LinesAhead {
    int64_t first = 0;
    std::vector<LineRecord> records;
    bool empty() const { return records.size() < 2; }
    // The line after the last one.
    int64_t end() const { return first + static_cast<int64_t>(records.size()) - 1; }
};

// What a scan already counted before an offset: the line ends from the start
// of `line` (a line that is there) up to the offset, with no NUL and no
// layout switch among those bytes.
struct LinesCounted {
    int64_t line;
    int64_t start; // of line
    int64_t lineEnds;
};

// The line index: an array of new[], or a table reserved in the address
// space for an index built in the background (memory is taken only as it
// is written). Made by makeLineTable / reserveLineTable only, so that the
// way it ends goes with it.
struct LineRelease {
    size_t reservedBytes = 0; // 0: delete[]
    void operator()(LineRecord* records) const;
};
using LineTable = std::unique_ptr<LineRecord[], LineRelease>;
// `count` records, not zeroed; null when there is no memory for them.
LineTable makeLineTable(int64_t count);

// The contents: allocated with malloc, so that piped input can grow in
// place, or a regular file mapped (platform/mapping.h), whose size the
// release needs.
struct FreeBytes {
    int64_t mappedSize = -1; // -1: malloc'd
    void operator()(char* bytes) const;
};
using BufferBytes = std::unique_ptr<char[], FreeBytes>;

// The file's status as last seen, copied under the buffer's lock.
struct FileStamp {
    int64_t size;
    Time time;
    Date date;
    int changed; // the file on disk differs from what was read
};

struct Bookmark {
    int64_t line = -1; // -1/-1: not set
    int leftColumn = -1;
};

class FileBuffer {
public:
    // Takes ownership of info. Unloaded: contents and lines null, lineCount
    // 0. The style is the one chosen for info->fullName; when it has an
    // enabled, non-empty external filter, info->piped is set because the
    // contents will come through the filter.
    explicit FileBuffer(FileInfo* info);
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // The directory entry. Its size is the file's size on disk as last seen:
    // hasChanged() moves it on when the file changes, while the contents stay
    // as they were read, so nothing that walks the contents may go by it.
    // Its size, time and date may change on another thread: read them there
    // through stamp().
    std::unique_ptr<FileInfo> info;
    BufferBytes contents;     // contentsSize bytes + NUL; null while not loaded
    int64_t contentsSize = 0; // bytes in contents as read; 0 while not loaded
    LineTable lines;          // lineCount + 1 records; null while not loaded
    int64_t lineCount = 0;    // >= 1 while loaded (see indexing())
    Bookmark bookmarks[10];
    int binary = 0;         // 1 when a NUL byte was found in the contents
    Style* style = nullptr; // not owned; null: no style
    // Charset: the style's CHARSET when it sets one, else defaultCharset;
    // the character set key switches it for this buffer alone.
    int charset = charsetCp437;
    int64_t hexTop = 0;       // first 16-byte row in hexadecimal view
    int64_t textTop = 0;      // first line in text view
    int leftColumn = 0;       // horizontal scroll in columns, a multiple of 10
    int64_t foundLine = -1;   // line of the search mark, -1: none
    int64_t foundColumn = 0;  // byte offset of the mark within that line
    int64_t foundOffset = -1; // byte offset of the mark within the contents
    int64_t foundLength = 0;  // bytes; -1 marks the whole line

    // Makes sure the contents and the line index are in memory: re-reads a
    // file that changed on disk, reads it (or its filter's output) when not
    // loaded, then analyse(). Standard input is taken the first time only:
    // what it has ready is read and indexed at once, and while more may come
    // (live()) the sink hears "Reading standard input..." and readMore()
    // takes the rest. A source that cannot
    // be opened or read is reported to the sink ("name: system error text")
    // and leaves the buffer unloaded; piped input that fails part way (a
    // read error, a failing filter) keeps what came, since it cannot be read
    // again. width is the screen width that word break fills. Main thread.
    void load(BufferSink& sink, int width);
    // With release nonzero, contents present, not piped and not standard
    // input: frees contents and lines (lineCount 0). Otherwise nothing.
    void unload(int release);
    // Builds the line index over the contents (lineindex.cpp) (binary
    // detection, CR, LF, CR LF and NUL line ends, word break at width
    // columns, layout and syntax start states). Needs contents; reports its
    // progress to the sink.
    void analyse(BufferSink& sink, int width);
    // analyse(), but a named file of backgroundIndexBytes() or more is
    // indexed in the background and the call returns with its first page:
    // what load does, and the keys that change what a line is (word break,
    // the character set with word break).
    void reanalyse(BufferSink& sink, int width);

    // While the index of a large file is still being built on a thread of
    // its own (load starts it), 1: lineCount then counts the lines indexed
    // so far (a page's worth at least, unless the file has fewer) and
    // grows when takeIndexed() is called; a NUL found later makes the
    // buffer binary. Every record below lineCount + 1 stays as it is.
    int indexing() const { return builder != nullptr; }
    // Takes what the builder has indexed since the last call; when the
    // index is complete, the builder ends (indexing() 0). An index that ran
    // out of memory keeps the lines it has, the contents are cut after
    // them and the sink hears so. Returns 1 when lineCount or binary
    // changed. Main thread; nothing to do costs nothing.
    int takeIndexed(BufferSink& sink);
    // Waits for the builder until `lines` lines are indexed or the index is
    // complete, at most `milliseconds` (< 0: as long as it takes), then
    // takes what there is. Returns takeIndexed's result.
    int waitForIndex(BufferSink& sink, int64_t lines, int milliseconds);
    // Holds the builder before its next step (held 1) or lets it go on (0);
    // nothing when not indexing. Main thread.
    void pauseIndexing(int held);
    // Only the wait, without taking anything: for a caller that takes what
    // came under a lock of its own. Any thread.
    void awaitIndex(int64_t lines, int milliseconds) const;
    // A scan that went through the bytes [from, to) of mapped contents lets
    // go of their pages (they are read again from the page cache when next
    // touched), so that the end of the program has not a page of the file
    // to let go of one by one. Contents read into memory are left alone.
    // Any thread.
    void forgetPages(int64_t from, int64_t to) const;
    // How far the index has come through the contents, 0..100 (100 when
    // not indexing).
    int indexedPercent() const;
    // The offset of the first byte the index has not reached: contentsSize
    // when it is complete.
    int64_t indexedBytes() const { return lines && lineCount > 0 ? lines[lineCount].start() : 0; }

    // Compares the file on disk with info; on a difference copies the new
    // size, date and time into info and sets the change mark. Returns the
    // mark. A file that has gone leaves everything untouched. For a piped
    // buffer (read through its filter) only the date and time count: info
    // holds the size of the filter's output. Any thread; it takes no lock
    // while it asks the file system.
    int hasChanged();
    // The second half of hasChanged, for a caller that asked the file
    // system itself (outside its own locks): status is the file's as stat
    // gave it. Returns the change mark.
    int compareWithDisk(const SysFileStatus& status);
    // The change mark, and the file's status as last seen; any thread.
    int changedOnDisk() const;
    FileStamp stamp() const;

    // The lines of the index (0 <= line < lineCount): where each starts in
    // the contents, how long its text is (its line end not counted), the
    // text itself (not NUL-terminated) and the state it starts in.
    // (A file that changed under its mapping while it was indexed can leave
    // records that disagree: a line then never reaches outside the contents
    // nor ends before it starts.)
    int64_t lineStart(int64_t line) const { return std::min(record(line).start(), contentsSize); }
    int64_t lineEnd(int64_t line) const {
        const LineRecord& after = record(line + 1);
        return std::clamp(after.start() - after.endBefore(), lineStart(line), contentsSize);
    }
    int64_t lineLength(int64_t line) const { return lineEnd(line) - lineStart(line); }
    const char* lineText(int64_t line) const { return contents.get() + lineStart(line); }
    std::string_view lineView(int64_t line) const {
        return {lineText(line), static_cast<size_t>(lineLength(line))};
    }
    // (The lines of a binary buffer all start plain, whatever an index
    // built in the background said before it met the first NUL.)
    int32_t lineState(int64_t line) const { return binary ? statePlain : record(line).state(); }
    // The line that holds the byte at `offset` of the contents: the last
    // one that starts at or before it (0 when none does or nothing is
    // loaded). Past the lines indexed so far, only lines found ahead count.
    int64_t lineAt(int64_t offset) const;

    // While the index is being built, the lines there are those below
    // lineCount and those found ahead (aheadEnd(): the line after the last
    // of them). A line between is there once the builder has reached it.
    bool hasLine(int64_t line) const {
        return line >= 0 && (line < lineCount || (line >= ahead.first && line < ahead.end()));
    }
    int64_t aheadEnd() const { return ahead.empty() ? 0 : ahead.end(); }
    // The lines known to be there at least: lineCount, or the end of the
    // lines found ahead.
    int64_t knownLines() const { return std::max(lineCount, aheadEnd()); }
    // Where the lines there from `line` on stop: the end of the lines found
    // ahead for a line among them (or when nothing is missing before them),
    // else lineCount.
    int64_t linesThereFrom(int64_t line) const {
        if (!ahead.empty() && (ahead.first <= lineCount || line >= ahead.first))
            return knownLines();
        return lineCount;
    }
    // The last line of [from, to] that is not there yet but comes before
    // lines found ahead (the builder has still to reach it); -1: none.
    int64_t lastMissing(int64_t from, int64_t to) const {
        const int64_t gapEnd = std::min(to + 1, ahead.empty() ? int64_t(0) : ahead.first);
        return std::max(from, lineCount) < gapEnd ? gapEnd - 1 : -1;
    }
    // The byte at `offset` is in a line found ahead.
    bool aheadHolds(int64_t offset) const {
        return !ahead.empty() && offset >= ahead.records.front().start() &&
               offset < ahead.records.back().start();
    }
    // While the index is built in rounds (no word break, no syntax states),
    // for an offset past the lines indexed so far: the line holding it,
    // with about `before` lines before it and `after` after it, numbered by
    // counting the lines between the last one indexed and them on all
    // threads, in far less time than the index takes to get there. Only a
    // text that holds no NUL or layout switch from the last line indexed to
    // the last line found is counted so (every line there then starts in
    // the state of the last line indexed); otherwise, and for an offset not
    // past the lines indexed, nothing is found. With `known`, the count from
    // one of the lines there to offset, only the lines found are gone
    // through. Main thread.
    LinesAhead linesAhead(int64_t offset, int64_t before, int64_t after,
                          const LinesCounted* known = nullptr) const;
    // Keeps lines found ahead, in place of those kept before, until the
    // index has reached them (takeIndexed lets them go then).
    void keepAhead(LinesAhead found) { ahead = std::move(found); }

    // What a call that reads more of a growing source found.
    enum class Growth {
        none,     // nothing new (yet)
        grew,     // bytes were appended and indexed
        ended,    // standard input ended; what came may have grown too
        failed,   // a read error, or no memory left for the contents or their
                  // index (reported to the sink): what came is kept, and
                  // nothing more is read
        replaced, // the named file is shorter than what was read, or another
                  // file has its name now: it must be read again from its start
    };
    // 1 while redirected standard input is still open: load() shows what it
    // had ready at once, and readMore() takes the rest as it arrives.
    int live() const { return liveInput >= 0; }
    // The descriptor it is read from while live (to wait for it), else -1.
    int liveDescriptor() const { return liveInput; }
    // Reads what standard input has ready now (about `budget` bytes at
    // most), never waiting for more, and indexes it: the line count grows,
    // the lines already indexed stay where they are. Main thread.
    Growth readMore(BufferSink& sink, int width, int64_t budget);
    // For a named file that grows on disk (a log): reads the bytes appended
    // since it was read (about `budget` at most) and indexes them, without
    // reading the rest again; the file's status as seen is moved on with it,
    // so no change mark shows. Growth::replaced when the file was truncated
    // or replaced. Nothing for piped contents. Main thread.
    Growth readAppended(BufferSink& sink, int width, int64_t budget);

    // 16-byte rows of the contents; 0 while not loaded (an unloaded buffer
    // shows empty in both views).
    int64_t hexRowCount() const { return contents ? (contentsSize + 15) / 16 : 0; }
    // The settings in force for this buffer (settingsInForce of its style):
    // its style's where the style sets them, else the global ones.
    ViewSettings inForce() const;
    // The buffer's contents come through its style's external filter (never
    // for standard input).
    int filtered() const;

private:
    // Guards info's size, time and date and `changed` between the main
    // thread and the clock.
    mutable std::mutex statusLock;
    int changed = 0; // the file on disk differs from info
    // The file's status when last compared, to the nanosecond and with its
    // inode: info's date and time count in steps of two seconds, and a file
    // of /sys says it holds 4096 bytes and gives fewer. Unset until the
    // first comparison, which goes by info as the listing made it.
    struct DiskStamp {
        int64_t modified = 0;
        long nanoseconds = 0;
        uint64_t size = 0, device = 0, inode = 0;
        bool operator==(const DiskStamp&) const = default;
    } disk;
    bool diskKnown = false;
    bool stdinRead = false;                // standard input has been read (it is read once)
    int liveInput = -1;                    // standard input while it is still being read
    int64_t contentsCapacity = 0;          // bytes allocated for contents, NUL included
    int64_t lineCapacity = 0;              // records allocated for lines (lineCount + 1 used)
    int64_t fullyIndexedSize = 0;          // contentsSize at the last analyse()
    bool indexApproximate = false;         // lines appended since without their syntax states
    bool sizeUntrusted = false;            // the file said it was empty and had text (/proc)
    SysFileId fileId;                      // which file was read under the name
    std::unique_ptr<IndexBuilder> builder; // while the index is being built
    LinesAhead ahead;                      // lines found past those indexed, if any
    // Line `line`'s record: the index's, or for a line found ahead past
    // lineCount, its own.
    const LineRecord& record(int64_t line) const {
        if (!ahead.empty() && line > lineCount && line >= ahead.first && line <= ahead.end())
            return ahead.records[static_cast<size_t>(line - ahead.first)];
        return lines[line];
    }
    // Builds the index on a thread of its own, after what load read, and
    // waits for its first page. false (nothing started) when the table for
    // it cannot be reserved: analyse() then does the work at once.
    bool analyseInBackground(BufferSink& sink, int width);
    // Frees the contents (mapped or not); contentsSize 0.
    void dropContents();
    // Ends a builder still at work (its lines so far are dropped with the
    // index that follows).
    void stopIndexing();
    // No index: the builder ended, the records freed, lineCount 0.
    void dropIndex();
    // The buffer of redirected standard input: the one without a file name.
    bool readsStdin() const { return info->fullName.length() == 0; }
    // 1 read, 0 failed (nothing loaded), 3 read but cut: a file listed as
    // empty gave more than it may supply.
    int readFile(BufferSink& sink);
    // 1 read, 0 failed (nothing loaded), 2 read but the filter failed. A
    // read error keeps what came before it, and its number goes to
    // readError.
    int readFilter(BufferSink& sink, std::FILE* source, int& readError);
    // The name that errors of piped contents show.
    CString pipeName() const;
    int openFilter(BufferSink& sink, std::FILE*& pipe);
    int takeContents(BufferBytes data, int64_t size);
    // Room for `more` bytes after the contents (NUL included): the block
    // doubles.
    bool reserveContents(int64_t more);
    // Indexes contentsSize - oldSize bytes just appended: from the start of
    // the last line, which they may continue (lineindex.cpp). false when
    // the index could not grow: the contents are cut back to what it holds.
    bool indexAppended(BufferSink& sink, int width, int64_t oldSize);
    bool indexAppendedBinary();
    // Ends the contents at offset `at` (what could not be indexed goes).
    void cutContents(int64_t at);
    // analyse() with its progress unheard.
    void reindexWhole(BufferSink& sink, int width);
    // Room for one line more (lineCount + 2 records): the records double.
    bool reserveLine();
    void endLiveInput();
    // Takes standard input for reading as it comes: 1, or 0 (nothing loaded).
    int openStandardInput(BufferSink& sink);
    // The file's status as read: size, time and date taken, no change mark.
    void acceptStatus(const SysFileStatus& status);
    void setSize(int64_t size);
    // The line index of `count` lines cannot be had: cuts the contents back
    // (at a line end) to a part whose index can, returning the memory cut
    // off. false when even a small part would not fit.
    bool keepWhatFits(int64_t count);
};

// "name: system error text" for the error number, to the sink.
void reportSystemError(BufferSink& sink, const CString& name, int error);

// A new buffer for redirected standard input.
std::unique_ptr<FileBuffer> newStdinBuffer();
