// The installer's own operating-system calls: making directories, copying
// one file into place, the environment and the user's home directory. Each
// reports failure by its result and an error number, never by an exception;
// none draws on the screen.
#pragma once

#include <string>

// Makes one directory (mode 0777 less the umask). Returns 0, or the error
// number of the failure (EEXIST when something of that name is there).
int sysMakeDirectory(const std::string& path);

// 1 when path names a directory (symbolic links followed), else 0.
int sysIsDirectory(const std::string& path);

// Copies source to destination, replacing what is there: contents,
// permission bits and modification time. The contents go first into a new
// temporary file in the destination's folder, which is then renamed onto
// destination, so an earlier destination stays whole unless the copy is
// complete. Returns 1, or 0 with the error number in error (no temporary
// file is left behind).
int sysCopyFile(const std::string& source, const std::string& destination, int& error);

// The environment variable's value; empty when it is not set.
std::string sysGetEnv(const char* name);
// Sets the environment variable for this process and the programs it
// starts. Returns 1, or 0 when it cannot be set.
int sysSetEnv(const char* name, const std::string& value);

// The user's home directory: HOME, else the password database's entry;
// empty when neither is known.
std::string sysHomeDirectory();

// The system's text for an error number.
std::string sysErrorText(int error);
