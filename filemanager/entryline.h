// The texts of the file manager's screen: one entry line of the listing and
// the header row. Texts are CP437 bytes, one byte per screen cell (the
// markers, the cut-off glyph 0x10, the separators 0xB3 and 0xB0), so a name
// is cut by bytes and never by what a terminal would make of them.
#pragma once

#include <cstdint>

#include "cstring.h"

class Dirent;

// Characters of an entry line, and of its name field.
constexpr int entryWidth = 40;
constexpr int nameFieldWidth = 13;

// The 13-character name field: the stored name padded with blanks, or its
// first 12 characters and 0x10 when it is longer.
CString nameField(const CString& storedName);
// The size as it fits the 8-character size field: bytes below 100,000,000,
// else whole KiB, MiB, GiB or TiB with the unit's letter ("9765625K").
CString sizeText(std::uint64_t size);
// The 40 characters of an entry: name field, " <DIR> " or the size in a
// field of 8 between blanks, the date in the country's short form, a blank,
// "hh:mm", and the column separator 0xB0.
CString entryLine(const Dirent& entry);

// The header row: selected entry (1-based) and count, "*" when a file
// specification other than "*" narrows the listing, the type-ahead text and
// the directory with the specification, in at most `width` characters: a
// directory that would not fit keeps its end, after "...".
CString headerLine(int selected, int count, bool narrowed, const CString& search,
                   const CString& where, int width);
