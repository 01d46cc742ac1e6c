// FileBuffer: one file loaded into the viewer.
//
// Holds the file's directory entry (FileInfo, owned), its whole contents in
// one allocation with a line index, the scroll positions, ten bookmarks, the
// search mark and the syntax style chosen for it. Line ends are patched to
// NUL in place while the index is built and the replaced bytes are kept in
// the line records, so drawing and searching work on the contents directly:
// restoreLineEnds() puts the original bytes back (hexadecimal view, searches
// across lines) and terminateLines() patches them again.
//
// Sizes, offsets, line numbers and counts are 64-bit; line numbers, rows and
// offsets count from 0.
//
// Threads: everything here belongs to the main thread, except hasChanged(),
// which the clock thread also calls for the buffer on screen; it only reads
// the file's directory entry and updates info's size, date and time and
// `changed`. load, analyse, restoreLineEnds and terminateLines spread the
// work for a large buffer over a few worker threads of their own, which touch
// only the contents and the index and have ended when the call returns.
#pragma once

#include <cstdint>
#include <cstdio>

#include "viewer/buffer/fileinfo.h"
#include "viewer/buffer/linestate.h"

struct Style;

// One entry of the line index. (Fields ordered for packing: 24 bytes.)
struct LineRecord {
    char* text; // first byte of the line; its text ends at a NUL
    // The byte that ended the line, which now holds a NUL; null when the
    // line ended at a NUL that was already there.
    char* end;
    int32_t state;  // LineState at the start of the line
    char savedChar; // what *end held before it was replaced
};

static_assert(sizeof(void*) != 8 || sizeof(LineRecord) == 24, "line records stay 24 bytes");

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
    FileInfo* info;
    char* contents = nullptr;    // contentsSize bytes + NUL; null while not loaded
    int64_t contentsSize = 0;    // bytes in contents as read; 0 while not loaded
    LineRecord* lines = nullptr; // lineCount records; null while not loaded
    int64_t lineCount = 0;       // >= 1 while loaded
    Bookmark bookmarks[10];
    int binary = 0; // 1 when a NUL byte was found in the contents
    int boldOn = 0; // working states of the line renderer
    int underlineOn = 0;
    int inComment = 0;
    int inPreprocessor = 0;
    Style* style = nullptr;   // not owned; null: no style
    int changed = 0;          // the file on disk differs from info
    int64_t hexTop = 0;       // first 16-byte row in hexadecimal view
    int64_t textTop = 0;      // first line in text view
    int leftColumn = 0;       // horizontal scroll in columns, a multiple of 10
    int64_t foundLine = -1;   // line of the search mark, -1: none
    int64_t foundColumn = 0;  // byte offset of the mark within that line
    int64_t foundOffset = -1; // byte offset of the mark within the contents
    int64_t foundLength = 0;  // bytes; -1 marks the whole line

    // Makes sure the contents and the line index are in memory: re-reads a
    // file that changed on disk, reads it (or its filter's output, or
    // standard input) when not loaded, then analyse(). A source that cannot
    // be opened or read is reported on the message line ("name: system
    // error text") and leaves the buffer unloaded; piped input that fails
    // part way (a read error, a failing filter) keeps what came, since it
    // cannot be read again. Main thread, without the screen lock held (it
    // draws the top line and messages itself).
    void load();
    // With release nonzero, contents present, not piped and not standard
    // input: frees contents and lines (lineCount 0). Otherwise nothing.
    void unload(int release);
    // Builds the line index over the contents (lineindex.cpp) (binary detection, CR, LF,
    // CR LF and NUL line ends, word break, layout and syntax start states).
    // Needs contents; shows its progress message.
    void analyse();
    // Compares the file on disk with info; on a difference copies the new
    // size, date and time into info and sets `changed`. Returns `changed`. A
    // file that has gone leaves everything untouched. For a piped buffer
    // (read through its filter) only the date and time count: info holds
    // the size of the filter's output. Takes the screen lock, as the clock thread
    // asks the same buffer.
    int hasChanged();
    void restoreLineEnds();
    void terminateLines();
    // The line ends as the view wants them: restored in hexadecimal view
    // (the raw bytes show), patched in text view. A buffer loaded or
    // re-indexed in hexadecimal view, or left in one view and shown again
    // in the other, is put right here; nothing to do costs nothing.
    void matchLineEndsToView();

    // 16-byte rows of the contents; 0 while not loaded (an unloaded buffer
    // shows empty in both views).
    int64_t hexRowCount() const { return contents ? (contentsSize + 15) / 16 : 0; }
    // 0 text, 1 hexadecimal: the style's display mode, else the global one.
    int displayMode() const;
    int wordBreakOn() const;

    // Style or global: the style's field when the buffer has a style, else
    // the global setting of the same name.
    int tabWidth() const; // never below 1
    int expandTabs() const;
    int highBitFilter() const;
    int textWithLayout() const;
    int foregndColor() const;
    int backgndColor() const;
    int selectedForegndColor() const;
    int selectedBackgndColor() const;
    int boldColor() const;
    int underlineColor() const;
    int boldUnderlineColor() const;
    // The buffer's contents come through its style's external filter (never
    // for standard input).
    int filtered() const;

private:
    bool lineEndsRestored = false; // what restoreLineEnds/terminateLines did last
    bool stdinRead = false;        // standard input has been read (it is read once)
    // The buffer of redirected standard input: the one without a file name.
    bool readsStdin() const { return info->fullName.length() == 0; }
    int readFile();
    // 1 read, 0 failed (nothing loaded), 2 read but the filter failed. A
    // read error keeps what came before it, and its number goes to
    // readError.
    int readPipe(std::FILE* source, int isFilter, int& readError);
    // The name that errors of piped contents show.
    CString pipeName() const;
    int openFilter(std::FILE*& pipe);
    int takeContents(char* data, int64_t size);
};

// Shows "name: system error text" for the error number on the message line.
void showSystemError(const CString& name, int error);

// A new buffer for redirected standard input (owned by the caller).
FileBuffer* newStdinBuffer();

// Test hook: when set, called after a regular file has been opened and
// before it is read (a test shrinks the file there).
extern void (*beforeFileRead)(const FileInfo& info);
// Buffers of at least twice this size are read and indexed in chunks of at
// least this size on several threads. Tests make it small.
extern int64_t parallelChunkBytes;
