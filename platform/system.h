// Process and system services of the programs: the few calls of the
// operating system that the viewer and the installer need beyond the
// screen. Each is small and reports failure by its result, never by an
// exception. None of them takes the screen lock; sysRunCommand hands the
// terminal over and must be called without holding it. The names differ
// from the library's own services in lib/sys/ (SysFileStatus, sysNow ...),
// which the programs cannot reach through the shared library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lib/sys/sysfs.h"

// The running program's own path (/proc/self/exe, symbolic links resolved);
// empty when it cannot be read.
std::string sysExecutablePath();

// 1 when the file descriptor is a terminal, else 0.
int sysIsTerminal(int fd);

// The status of what path names, symbolic links followed, in the library's
// record (size, modification time, directory, regular file, attributes), so
// that a file's status means the same to the programs and to the library's
// listings. Returns 1, or 0 (status reset) when the path does not exist or
// cannot be reached; a broken symbolic link does not exist here.
int sysStat(const char* path, SysFileStatus& status);

// 1 when path names something that is neither a regular file nor a
// directory: a device, a FIFO, a socket, or a symbolic link that leads
// round in a loop. 0 otherwise, also when nothing has that name.
int sysIsSpecialFile(const char* path);

// 1 when path names a regular file that some user may execute, else 0.
int sysIsExecutableFile(const char* path);
// The first directory of PATH that holds an executable file of that name
// (a plain name, without separator), joined with the name; "" when none
// does. Empty and relative entries of PATH are skipped: the current
// directory is never searched unless PATH names it by its absolute path.
std::string sysFindOnPath(const std::string& name);

// An open file that closes itself.
struct SysFileCloser {
    void operator()(std::FILE* file) const;
};
using SysFile = std::unique_ptr<std::FILE, SysFileCloser>;
// Opens the file for reading in binary; null, with errno set, when it
// cannot be opened. Only regular files open (symbolic links followed): a
// directory gives EISDIR, a FIFO, device or socket EINVAL, and opening never
// waits (for the writer of a FIFO, say).
SysFile sysOpenForReading(const char* path);
// The whole file into contents. Returns 1, or 0 (contents empty) when the
// file cannot be opened or read.
int sysReadFile(const char* path, std::string& contents);
// Writes the bytes as the whole file, replacing it. Returns 1 only when
// every byte was written and the file closed without error (a full disk
// shows when the buffered bytes are flushed).
int sysWriteFile(const char* path, const void* bytes, std::size_t size);

// Runs a command line through /bin/sh -c in the foreground and waits for
// it. While the terminal backend is open it is handed to the command
// (conSuspend) and taken back afterwards (conResume, the screen redrawn).
// The viewer ignores Ctrl-C and Ctrl-\ meanwhile, as system() does.
// Returns the command's exit status (0..255), 128 + the signal number when a
// signal ended it, or -1 when it could not be started. The command line is
// taken as it stands: callers quote what must stay one word.
int sysRunCommand(const char* commandLine);
// A wait status as the runners here return it: the exit status (0..255),
// 128 + the signal number when a signal ended the process, -1 otherwise.
int sysExitStatus(int waitStatus);

// Ends the program at once with `status`, once what the standard streams
// hold is written: nothing is freed or unmapped page by page first, and
// threads still at work end with it. For a program that has given the
// terminal back and has nothing left to save.
[[noreturn]] void sysEndProgramNow(int status);

// Starts a command line through /bin/sh -c with its standard output coming
// into the returned stream (read it in binary); its standard input and
// error are the program's own. While the terminal backend is open, its
// environment has COLUMNS and LINES set to the screen's size (a filter has
// no terminal to ask for the width of its output). Null when it cannot be
// started.
FILE* sysOpenPipe(const char* commandLine);
// Closes a stream of sysOpenPipe and waits for the command; returns its
// status as sysRunCommand does, -1 for a stream that is not such a pipe.
int sysClosePipe(FILE* pipe);
// The same for a command whose output is no longer wanted before it ended:
// the command is asked to end (SIGTERM) before it is waited for.
int sysEndPipe(FILE* pipe);

// Reads the file descriptor to its end, appending to buffer (which grows
// as needed). Returns 1, or 0 on a read error; what was read stays in
// buffer either way.
int sysReadAll(int fd, std::vector<char>& buffer);

// Reads what the stream's file holds now, up to length bytes, waiting at
// most timeoutMs for something to come (a pipe whose writer is silent).
// Returns the bytes read, 0 at the end of the input, -1 with the error
// number in error, or -2 when nothing came in time. It reads the file
// beneath the stream: a stream read this way must not be read with stdio
// as well.
std::int64_t sysReadSome(std::FILE* stream, char* into, std::int64_t length, int timeoutMs,
                         int& error);

// Reads up to length bytes at offset of the open file, without moving its
// position; several threads may read one file at once. Returns the bytes
// read (fewer at the end of the file), or -1 with the error number in error.
std::int64_t sysReadAt(std::FILE* file, std::int64_t offset, char* into, std::int64_t length,
                       int& error);

// Makes standard input the terminal (/dev/tty), after a redirected input
// was read. Returns 1, or 0 when there is no terminal (stdin unchanged).
int sysReopenStdinOnTerminal();

// 1 when the character set of the user's locale (LC_ALL, LC_CTYPE, LANG as
// the C library reads them) is UTF-8, else 0. Changes no locale of the
// process.
int sysLocaleIsUtf8();

// A descriptor of its own for redirected standard input (close-on-exec), so
// that it can be read while standard input itself is reopened on the
// terminal. -1, with errno set, when descriptor 0 cannot be duplicated.
int sysTakeStandardInput();
// Reads what the descriptor has ready now, at most length bytes, never
// waiting for more. Returns the bytes read, 0 when nothing is ready yet, or
// -1 at the end of the input (error 0) or on a read error (its number in
// error).
std::int64_t sysReadAvailable(int fd, char* into, std::int64_t length, int& error);
void sysCloseDescriptor(int fd);
// Which file an open file is (its device and inode), to tell later whether
// a name still names it; all zero when it cannot be asked.
struct SysFileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const SysFileId&) const = default;
};
SysFileId sysFileIdOf(std::FILE* file);
// The size of the open file now, or -1 when it cannot be asked.
std::int64_t sysOpenFileSize(std::FILE* file);
