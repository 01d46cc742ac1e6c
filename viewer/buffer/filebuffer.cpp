#include "viewer/buffer/filebuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dir.h"
#include "platform/mapping.h"
#include "platform/process.h"
#include "platform/reserve.h"
#include "platform/system.h"
#include "viewer/app/settings.h"
#include "viewer/buffer/buffersink.h"
#include "viewer/buffer/indexbuilder.h"
#include "viewer/buffer/parallel.h"
#include "viewer/style/style.h"

void FreeBytes::operator()(char* bytes) const {
    if (mappedSize >= 0)
        sysUnmapFile(bytes, mappedSize);
    else
        std::free(bytes);
}

void LineRelease::operator()(LineRecord* records) const {
    if (reservedBytes)
        sysReleaseMemory(records, reservedBytes);
    else
        delete[] records;
}

LineTable makeLineTable(int64_t count) {
    return LineTable(new (std::nothrow) LineRecord[count]);
}

void reportSystemError(BufferSink& sink, const CString& name, int error) {
    sink.error(name + ": " + std::strerror(error));
}

namespace {

// Blocks of piped input start at this size and double, so input of any size
// is read with a logarithmic number of (cheap, usually in place) reallocs.
constexpr size_t firstPipeBlock = 64 * 1024;
// What load() takes of standard input before the first page is shown.
constexpr int64_t firstHelping = 1 << 20;
// What a file that is listed as empty may supply at most.
constexpr size_t sizeZeroLimit = size_t(64) << 20;

// The filter command with the quoted file name in place of its "%s". The
// style's text is never used as a printf format: "%%" gives "%", any other
// "%" stays as it stands, and only the first "%s" takes the name.
//
// The name is always one single-quoted word of its own. Where the style's
// text puts "%s" inside quotes of its own (cat "%s"), those quotes are closed
// before the name and opened again after it, since inside double quotes the
// shell would expand a "$(...)" of the name.
std::string filterCommand(const char* filter, const char* fullName) {
    std::string command;
    bool named = false;
    char quote = 0; // the quote the style's text has open: ', " or none
    for (const char* p = filter; *p; p++) {
        if (p[0] == '%' && p[1] == '%') {
            command += '%';
            p++;
        } else if (p[0] == '%' && p[1] == 's' && !named) {
            const std::string close = quote ? std::string(1, quote) : "";
            command += close + shellWord(fullName) + close;
            named = true;
            p++;
        } else {
            if (*p == '\\' && quote != '\'' && p[1]) {
                command += *p++; // an escaped character opens or closes nothing
            } else if (*p == '\'' || *p == '"') {
                if (!quote)
                    quote = *p;
                else if (quote == *p)
                    quote = 0;
            }
            command += *p;
        }
    }
    return command;
}

// The filter program must exist: a name with a separator is taken as it
// stands; otherwise the directories of PATH are searched for the name
// unchanged, then with ".exe", then with ".cmd". Never the current
// directory, which may be anybody's. Returns the path of the program
// found, or "" when there is none.
std::string findFilterProgram(const std::string& program) {
    if (program.empty())
        return "";
    if (program.find('/') != std::string::npos)
        return sysIsExecutableFile(program.c_str()) ? program : "";
    for (const char* suffix : {"", ".exe", ".cmd"}) {
        std::string found = sysFindOnPath(program + suffix);
        if (!found.empty())
            return found;
    }
    return "";
}

} // namespace

FileBuffer::FileBuffer(FileInfo* info) : info(info) {
    style = findStyleForFile(info->fullName);
    charset = style && style->charset >= 0 ? style->charset : defaultCharset;
    if (filtered())
        info->piped = 1;
}

FileBuffer::~FileBuffer() {
    stopIndexing();
    sysCloseDescriptor(liveInput);
}

std::unique_ptr<FileBuffer> newStdinBuffer() {
    return std::make_unique<FileBuffer>(newStdinFileInfo());
}

ViewSettings FileBuffer::inForce() const {
    return settingsInForce(style);
}

int FileBuffer::filtered() const {
    // Redirected standard input has no file to hand a filter (a style for
    // every file, "*", applies to it too).
    return style && !readsStdin() && style->filterEnabled && style->externalFilter.length() > 0;
}

void FileBuffer::unload(int release) {
    // Standard input cannot be read again, whatever `piped` was set to.
    if (!release || info->piped || readsStdin() || !contents)
        return;
    dropIndex();
    dropContents();
}

void FileBuffer::dropContents() {
    contents.reset();
    contents.get_deleter() = FreeBytes{};
    contentsSize = 0;
    contentsCapacity = 0;
}

void FileBuffer::load(BufferSink& sink, int width) {
    if (hasChanged())
        unload(1);
    if (contents) {
        takeIndexed(sink);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(statusLock);
        changed = 0;
    }
    sink.described(*this);

    int ok;
    int readError = 0;
    if (info->piped && filtered()) {
        std::FILE* pipe = nullptr;
        if (!openFilter(sink, pipe))
            return;
        ok = readFilter(sink, pipe, readError);
    } else if (readsStdin()) {
        // Standard input. (A named file marked piped whose filter has been
        // switched off is read from the file below, never from the terminal.)
        // It is read once: afterwards it is the terminal, and a read that
        // failed (out of memory) leaves the buffer empty.
        if (stdinRead)
            return;
        stdinRead = true;
        sink.progress("Reading...");
        ok = openStandardInput(sink);
    } else {
        ok = readFile(sink);
    }
    if (!ok)
        return;
    // A file that no style lists by name or extension may name one in its
    // "#!" line (so may standard input).
    if (style == findStyleForFile(info->fullName))
        style = findStyleForFile(info->fullName, contents.get(), contentsSize);
    // A large file shows its first page while the rest is indexed.
    reanalyse(sink, width);
    if (live()) {
        // What is there now shows at once; the rest is read as it comes.
        // A large input gets a first helping that fills the page many times.
        readMore(sink, width, firstHelping);
        sink.described(*this);
        if (live())
            sink.progress("Reading standard input...");
    }
    // Reported last: the progress of the reading and the analysis would
    // otherwise replace it at once.
    if (readError)
        reportSystemError(sink, pipeName(), readError);
    else if (ok == 2)
        sink.error("Bad pipe");
    else if (ok == 3)
        sink.error(sformat("%s: only its first %i MB are shown",
                           static_cast<const char*>(info->fullName),
                           static_cast<int>(sizeZeroLimit >> 20)));
}

void FileBuffer::setSize(int64_t size) {
    std::lock_guard<std::mutex> hold(statusLock);
    info->size = size;
}

void FileBuffer::forgetPages(int64_t from, int64_t to) const {
    sysForgetMappedPages(contents.get(), from, to);
}

int FileBuffer::takeContents(BufferBytes data, int64_t size) {
    data[size] = 0;
    contents = std::move(data);
    contentsSize = size;
    contentsCapacity = size + 1;
    setSize(size);
    return 1;
}

namespace {

// Reads the stream to its end into one block that doubles as it fills (no
// quadratic copying), NUL room included. When memory runs out, full is set
// and the block holds what came before (null only when not even the first
// block could be had); a read error likewise keeps what came before it, and
// its number goes to readError.
// How reading to the end came to its end.
enum class ReadEnd { input, stopped, limit };

// Reads the source to its end, or until the sink asks to stop while the
// source keeps it waiting, or until `limit` bytes came.
BufferBytes readToEnd(std::FILE* source, BufferSink& sink, size_t limit, size_t& size,
                      int& readError, bool& full, ReadEnd& end) {
    size_t capacity = firstPipeBlock;
    size = 0;
    end = ReadEnd::input;
    BufferBytes data(static_cast<char*>(std::malloc(capacity + 1)));
    full = data == nullptr;
    while (data) {
        if (size == capacity) {
            char* grown = static_cast<char*>(std::realloc(data.get(), 2 * capacity + 1));
            if (!grown) {
                full = true;
                break;
            }
            (void)data.release(); // realloc took it
            data.reset(grown);
            capacity *= 2;
        }
        const size_t room = std::min(capacity - size, limit - size);
        int error = 0;
        const int64_t got =
            sysReadSome(source, data.get() + size, static_cast<int64_t>(room), 100, error);
        if (got == -2) {
            if (sink.stopReading()) {
                end = ReadEnd::stopped;
                break;
            }
            continue;
        }
        if (got <= 0) {
            if (got < 0)
                readError = error;
            break;
        }
        size += static_cast<size_t>(got);
        if (size >= limit) {
            end = ReadEnd::limit;
            break;
        }
    }
    if (!data)
        return data;
    // Give back the slack of the last doubling (shrinking happens in place).
    if (char* fitted = static_cast<char*>(std::realloc(data.get(), size + 1))) {
        (void)data.release();
        data.reset(fitted);
    }
    return data;
}

} // namespace

int FileBuffer::readFile(BufferSink& sink) {
    const CString& name = info->fullName;
    // A directory opens for reading on Linux and fails only at the read.
    SysFileStatus status;
    bool found = sysStat(name, status);
    if (found && status.directory) {
        reportSystemError(sink, name, EISDIR);
        return 0;
    }
    // The listing leaves devices, FIFOs and sockets out, but the name may
    // have become one since: opening a FIFO would wait for a writer, and a
    // device such as /dev/zero never ends.
    if (found && !status.regular) {
        sink.error(sformat("%s is not a regular file", static_cast<const char*>(name)));
        return 0;
    }
    SysFile f(sysOpenForReading(name));
    if (!f) {
        reportSystemError(sink, name, errno);
        return 0;
    }
    sink.progress("Reading...");
    sizeUntrusted = false;
    fileId = sysFileIdOf(f.get());
    int64_t size = stamp().size; // the clock may have moved it on
    if (size == 0) {
        // Files of /proc and /sys say they are empty and still have text:
        // read to the end instead of trusting the size.
        // Some never end (/proc/self/pagemap would give gigabytes): they
        // supply at most sizeZeroLimit bytes.
        size_t got = 0;
        int error = 0;
        bool full = false;
        ReadEnd end;
        BufferBytes data = readToEnd(f.get(), sink, sizeZeroLimit, got, error, full, end);
        f.reset();
        if (!data || full || error) {
            reportSystemError(sink, name, full ? ENOMEM : error); // a named file can be read again
            return 0;
        }
        takeContents(std::move(data), static_cast<int64_t>(got));
        sizeUntrusted = got > 0;
        // The size on disk stays what it says, or the file would look
        // changed at the next check.
        setSize(0);
        return end == ReadEnd::limit ? 3 : 1;
    }
    // A file that shrank since its directory entry was read: only what is
    // there now, never bytes that were not in the file.
    if (int64_t now = sysOpenFileSize(f.get()); now >= 0 && now < size)
        size = now;
    // Mapped, so that its pages are the page cache's and a file larger than
    // memory can be shown; read into memory only when it cannot be mapped.
    int mapError = 0;
    if (char* mapped = sysMapFile(f.get(), size, mapError)) {
        contents = BufferBytes(mapped, FreeBytes{size});
        contentsSize = size;
        contentsCapacity = 0; // never grows in place
        setSize(size);
        return 1;
    }
    BufferBytes data;
    if (size >= 0 && static_cast<uint64_t>(size) < SIZE_MAX / 2)
        data.reset(static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)));
    if (!data) {
        reportSystemError(sink, name, ENOMEM);
        return 0;
    }
    // A large file is read in pieces on several threads, all from the one
    // open file (so a file replaced or removed meanwhile is still read as it
    // was opened): the time goes into faulting in the fresh pages, and that
    // spreads over the processors.
    struct Piece {
        int64_t from;
        int64_t length;
        int64_t got = 0;
        int error = 0;
    };
    std::vector<Piece> pieces;
    int64_t n = parallelPieces(size, parallelChunkBytes());
    for (int64_t k = 0; k < n; k++)
        pieces.push_back({size * k / n, size * (k + 1) / n - size * k / n});
    char* into = data.get();
    std::FILE* file = f.get();
    auto read = [into, file](Piece& piece) {
        int64_t got = sysReadAt(file, piece.from, into + piece.from, piece.length, piece.error);
        piece.got = got < 0 ? 0 : got;
    };
    forEachInParallel(pieces, read);
    f.reset();
    // A file that shrank since its directory entry was read: keep what is
    // there, never bytes that were not in the file.
    int64_t got = 0;
    for (const Piece& piece : pieces) {
        if (piece.error) {
            reportSystemError(sink, name, piece.error);
            return 0;
        }
        got = piece.from + piece.got;
        if (piece.got < piece.length)
            break;
    }
    return takeContents(std::move(data), got);
}

int FileBuffer::openFilter(BufferSink& sink, std::FILE*& pipe) {
    std::string filter = static_cast<const char*>(style->externalFilter);
    std::string program = filter.substr(0, filter.find(' '));
    std::string found = findFilterProgram(program);
    if (found.empty()) {
        reportSystemError(sink, program.c_str(), ENOENT);
        return 0;
    }
    // The shell runs the program found, by its path, so that its own search
    // of PATH (which takes an empty entry for the current directory) never
    // picks another.
    std::string command =
        shellWord(found) + filterCommand(filter.c_str() + program.size(), info->fullName);
    sink.filterStarting();
    pipe = sysOpenPipe(command.c_str());
    int error = errno;
    sink.filterStarted();
    if (!pipe) {
        reportSystemError(sink, program.c_str(), error);
        return 0;
    }
    sink.progress("Reading...");
    return 1;
}

CString FileBuffer::pipeName() const {
    return filtered() ? info->fullName : info->name;
}

int FileBuffer::readFilter(BufferSink& sink, std::FILE* source, int& readError) {
    size_t size = 0;
    bool full = false;
    // Kept on a read error: the filter's output cannot be read again.
    ReadEnd end;
    BufferBytes data = readToEnd(source, sink, SIZE_MAX, size, readError, full, end);
    // A filter whose reading was stopped may never end by itself.
    const bool stopped = end == ReadEnd::stopped;
    bool badPipe = (stopped ? sysEndPipe(source) : sysClosePipe(source)) != 0 && !stopped;
    sink.filterEnded();
    if (!data) {
        reportSystemError(sink, pipeName(), ENOMEM);
        return 0;
    }
    // Piped input cannot be read again: what fitted is kept, and the lack
    // of memory is reported like a read error.
    if (full && readError == 0)
        readError = ENOMEM;
    takeContents(std::move(data), static_cast<int64_t>(size));
    sink.described(*this);
    return badPipe ? 2 : 1;
}

int FileBuffer::openStandardInput(BufferSink& sink) {
    liveInput = sysTakeStandardInput();
    int error = errno;
    // Our own keys come from the terminal anyway; standard input is
    // reopened on it at once so that programs we start (a filter) find the
    // terminal there, not the input that is still coming.
    if (!sysReopenStdinOnTerminal()) {
        std::fputs("Vistrel/2: Could not reopen the console after reading from redirected "
                   "stdin\n",
                   stderr);
        std::fputs("            Terminating...\n", stderr);
    }
    BufferBytes data(static_cast<char*>(std::malloc(firstPipeBlock + 1)));
    if (!data) {
        endLiveInput();
        reportSystemError(sink, info->name, ENOMEM);
        return 0;
    }
    takeContents(std::move(data), 0);
    contentsCapacity = firstPipeBlock + 1;
    if (liveInput < 0)
        reportSystemError(sink, info->name, error); // shown empty, never read again
    return 1;
}

void FileBuffer::endLiveInput() {
    sysCloseDescriptor(liveInput);
    liveInput = -1;
}

bool FileBuffer::reserveContents(int64_t more) {
    if (contentsCapacity - contentsSize - 1 >= more)
        return true;
    int64_t capacity = std::max(2 * contentsCapacity, contentsSize + 1 + more);
    if (static_cast<uint64_t>(capacity) >= SIZE_MAX / 2)
        return false;
    char* grown = static_cast<char*>(std::realloc(contents.get(), static_cast<size_t>(capacity)));
    if (!grown)
        return false;
    (void)contents.release(); // realloc took it
    contents.reset(grown);
    contentsCapacity = capacity;
    return true;
}

FileBuffer::Growth FileBuffer::readMore(BufferSink& sink, int width, int64_t budget) {
    if (!live() || !contents)
        return Growth::none;
    const int64_t oldSize = contentsSize;
    int error = 0;
    bool ended = false;
    while (contentsSize - oldSize < budget) {
        if (!reserveContents(firstPipeBlock)) {
            // What fitted is kept; nothing more can be taken.
            error = ENOMEM;
            ended = true;
            break;
        }
        int64_t room = contentsCapacity - contentsSize - 1;
        int64_t got = sysReadAvailable(liveInput, contents.get() + contentsSize, room, error);
        if (got < 0) {
            ended = true;
            break;
        }
        if (got == 0)
            break;
        contentsSize += got;
    }
    contents[contentsSize] = 0;
    bool grew = contentsSize > oldSize;
    if (grew) {
        setSize(contentsSize);
        // The "#!" line that may name the input's style can come in pieces.
        if (!std::memchr(contents.get(), '\n', static_cast<size_t>(oldSize)) &&
            style == findStyleForFile(info->fullName))
            style = findStyleForFile(info->fullName, contents.get(), contentsSize);
        if (!indexAppended(sink, width, oldSize)) {
            error = ENOMEM;
            ended = true;
        }
    }
    if (!ended)
        return grew ? Growth::grew : Growth::none;
    endLiveInput();
    if (indexApproximate)
        reindexWhole(sink, width);
    if (!error)
        return Growth::ended;
    reportSystemError(sink, info->name, error);
    return Growth::failed;
}

FileBuffer::Growth FileBuffer::readAppended(BufferSink& sink, int width, int64_t budget) {
    // (An index still being built is completed first: its lines come then.)
    if (!contents || info->piped || readsStdin() || sizeUntrusted || indexing())
        return Growth::none;
    const CString& name = info->fullName;
    SysFileStatus status;
    // A file that has gone for the moment (a rotation half done) is looked
    // for again at the next call.
    if (!sysStat(name, status) || !status.regular)
        return Growth::none;
    const auto size = static_cast<int64_t>(status.size);
    // Opened each time: a file put in the old one's place (log rotation)
    // is told apart by its identity, whatever its size.
    SysFile f(sysOpenForReading(name));
    if (!f)
        return Growth::none;
    if (sysFileIdOf(f.get()) != fileId || size < contentsSize)
        return Growth::replaced;
    if (size == contentsSize)
        return Growth::none;
    int64_t want = std::min(size - contentsSize, budget);
    const int64_t oldSize = contentsSize;
    int error = 0;
    if (const int64_t mapped = contents.get_deleter().mappedSize; mapped >= 0) {
        // A mapped file is mapped again the larger: nothing is copied.
        char* grown = sysRemapFile(contents.get(), mapped, f.get(), contentsSize + want, error);
        if (!grown) {
            reportSystemError(sink, name, error);
            return Growth::failed;
        }
        (void)contents.release(); // the old mapping has ended
        contents = BufferBytes(grown, FreeBytes{contentsSize + want});
        contentsSize += want;
    } else {
        if (!reserveContents(want)) {
            reportSystemError(sink, name, ENOMEM);
            return Growth::failed;
        }
        int64_t got = sysReadAt(f.get(), contentsSize, contents.get() + contentsSize, want, error);
        if (got < 0) {
            reportSystemError(sink, name, error);
            return Growth::failed;
        }
        if (got == 0)
            return Growth::none;
        contentsSize += got;
        contents[contentsSize] = 0;
    }
    if (contentsSize == size)
        acceptStatus(status);
    if (!indexAppended(sink, width, oldSize)) {
        reportSystemError(sink, name, ENOMEM);
        return Growth::failed;
    }
    return Growth::grew;
}

int FileBuffer::hasChanged() {
    SysFileStatus status;
    if (info->fullName.length() == 0 || !sysStat(info->fullName, status))
        return changedOnDisk();
    return compareWithDisk(status);
}

namespace {

// The same date and time words as the directory listing, so that a FileInfo
// made from a directory entry compares equal while unchanged.
void dateAndTimeOf(const SysFileStatus& status, Date& date, Time& time) {
    _FDATE d;
    _FTIME t;
    fileDateTime(static_cast<long>(status.modified), d, t);
    date = Date(static_cast<short>(d.day), static_cast<short>(d.month),
                static_cast<short>(1980 + d.year));
    time = Time(t.hours, t.minutes, static_cast<unsigned short>(2 * t.twosecs));
}

} // namespace

void FileBuffer::acceptStatus(const SysFileStatus& status) {
    Date date;
    Time time;
    dateAndTimeOf(status, date, time);
    std::lock_guard<std::mutex> hold(statusLock);
    info->size = static_cast<int64_t>(status.size);
    info->date = date;
    info->time = time;
    disk = {static_cast<int64_t>(status.modified), status.modifiedNanoseconds, status.size,
            status.device, status.inode};
    diskKnown = true;
    changed = 0;
}

int FileBuffer::compareWithDisk(const SysFileStatus& status) {
    Date date;
    Time time;
    dateAndTimeOf(status, date, time);
    std::lock_guard<std::mutex> hold(statusLock);
    // A named file that is piped comes through its filter, whose output has
    // a size of its own. (The style is not asked: main thread only.)
    const auto size = static_cast<int64_t>(status.size);
    const DiskStamp now{static_cast<int64_t>(status.modified), status.modifiedNanoseconds,
                        status.size, status.device, status.inode};
    bool moved;
    if (diskKnown) {
        moved = !(now == disk);
    } else {
        bool sizeMoved = size != info->size && !info->piped;
        moved = sizeMoved || date != info->date || time != info->time;
    }
    disk = now;
    diskKnown = true;
    if (moved) {
        info->size = size;
        info->date = date;
        info->time = time;
        changed = 1;
    }
    return changed;
}

int FileBuffer::changedOnDisk() const {
    std::lock_guard<std::mutex> hold(statusLock);
    return changed;
}

FileStamp FileBuffer::stamp() const {
    std::lock_guard<std::mutex> hold(statusLock);
    return {info->size, info->time, info->date, changed};
}

int64_t FileBuffer::lineAt(int64_t offset) const {
    if (!lines || lineCount < 1)
        return 0;
    // Line starts ascend: the first one after the offset, by bisection.
    auto lineIn = [offset](const LineRecord* first, const LineRecord* end) {
        const LineRecord* after =
            std::upper_bound(first, end, offset,
                             [](int64_t value, const LineRecord& r) { return value < r.start(); });
        return after == first ? 0 : (after - first) - 1;
    };
    if (aheadHolds(offset) && offset >= indexedBytes())
        return ahead.first + lineIn(ahead.records.data(), &ahead.records.back());
    return lineIn(lines.get(), lines.get() + lineCount);
}
