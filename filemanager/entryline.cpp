#include "filemanager/entryline.h"

#include <algorithm>
#include <string>

#include "date.h"
#include "daytime.h"
#include "dir.h"
#include "ui/screentext.h"

CString nameField(const CString& storedName) {
    std::string name(static_cast<const char*>(storedName));
    // Columns as the name shows, and never a character split.
    if (textColumns(name.c_str()) > nameFieldWidth) {
        name.resize(static_cast<size_t>(
            textBytesWithin(name.c_str(), static_cast<int>(name.size()), nameFieldWidth - 1)));
        name += '\x10';
    }
    name.append(static_cast<size_t>(std::max(0, nameFieldWidth - textColumns(name.c_str()))), ' ');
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
    // The search text is padded, and the whole cut, in the columns they
    // show in; a character is never split.
    std::string typed(static_cast<const char*>(search));
    typed.append(static_cast<size_t>(std::max(0, 20 - textColumns(typed.c_str()))), ' ');
    CString head = sformat("%5i \xB3 %5i%c\xB3 %s \xB3 ", selected, count, narrowed ? '*' : ' ',
                           typed.c_str());
    int headColumns = textColumns(head);
    if (headColumns > width) {
        std::string cut(
            static_cast<const char*>(head),
            static_cast<size_t>(textBytesWithin(head, head.length(), std::max(0, width))));
        return CString(cut.c_str());
    }
    int room = width - headColumns;
    int whereColumns = textColumns(where);
    if (whereColumns <= room)
        return head + where;
    if (room <= 3)
        return head;
    // The end of the path that fits behind "...", from a character's start.
    const char* text = where;
    int at = 0;
    while (whereColumns > room - 3) {
        TextPiece piece = textPieceAt(text, where.length(), at);
        whereColumns -= piece.cells;
        at += piece.bytes;
    }
    return head + "..." + (text + at);
}
