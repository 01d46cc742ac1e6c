#include "filemanager/entryline.h"

#include <string>

#include "date.h"
#include "daytime.h"
#include "dir.h"

CString nameField(const CString& storedName) {
    std::string name(static_cast<const char*>(storedName));
    if (static_cast<int>(name.size()) > nameFieldWidth) {
        name.resize(nameFieldWidth - 1);
        name += '\x10';
    } else {
        name.resize(nameFieldWidth, ' ');
    }
    return CString(name.c_str());
}

CString sizeText(std::uint64_t size) {
    if (size < 100000000ULL)
        return sformat("%llu", static_cast<unsigned long long>(size));
    // A size of nine digits or more would push the line past its 40
    // columns (and the last column off the screen): count in larger units
    // until seven digits and the unit's letter fit the field.
    static const char units[] = "KMGTPE";
    int unit = 0;
    std::uint64_t value = size / 1024;
    while (value >= 10000000ULL && units[unit + 1]) {
        value /= 1024;
        ++unit;
    }
    return sformat("%llu%c", static_cast<unsigned long long>(value), units[unit]);
}

CString entryLine(const Dirent& entry) {
    CString size = entry.isDirectory() ? CString("<DIR>") : sizeText(entry.size());
    const Time& time = entry.time();
    return nameField(entry.name()) + sformat(" %8s ", static_cast<const char*>(size)) +
           entry.date().shortCString() + sformat(" %02i:%02i", time.hours(), time.minutes()) +
           "\xB0";
}

CString headerLine(int selected, int count, bool narrowed, const CString& search,
                   const CString& where, int width) {
    CString head = sformat("%5i \xB3 %5i%c\xB3 %-20s \xB3 ", selected, count, narrowed ? '*' : ' ',
                           static_cast<const char*>(search));
    if (head.length() > width) {
        std::string cut(static_cast<const char*>(head), width > 0 ? width : 0);
        return CString(cut.c_str());
    }
    int room = width - head.length();
    if (where.length() <= room)
        return head + where;
    if (room <= 3)
        return head;
    return head + "..." + (static_cast<const char*>(where) + where.length() - (room - 3));
}
