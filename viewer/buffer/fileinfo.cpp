/*
 * Builds file records from values handed in or the current time, without looking at the disk.
 */
#include "viewer/buffer/fileinfo.h"

// The directory comes before the name; swapped arguments would still compile.
FileInfo::FileInfo(const CString& dirName, const CString& name, const CString& fullName,
                   int64_t size, const Time& time, const Date& date, int piped)
    : name(name), dirName(dirName), fullName(fullName), size(size), time(time), date(date),
      piped(piped) {}

FileInfo* newStdinFileInfo() {
    return new FileInfo("", "<stdin>", "", 0, systemTime(), systemDate(), 1);
}
