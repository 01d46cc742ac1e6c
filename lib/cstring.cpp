/*
 * Implements a counted string and a substring view that can write back into its host. Two lengths
 * matter throughout: len, the counted size, and the distance to the first NUL, which is what
 * searches, comparisons and plain copies go by; they part ways once a NUL is put inside a string.
 * Text buffers come zero-filled from allocate, while emptyText stands in where nothing was
 * allocated, so a string compares its pointer with emptyText before freeing it. Concatenation,
 * case folding and trimming build new strings and leave their operands alone.
 */
#include "cstring.h"

#include "asciifold.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shared by every empty string made without an allocation; never written,
// never freed.
char emptyText[1] = {'\0'};

char* allocate(int length) {
    // calloc so that the bytes behind a NUL put inside a string are defined.
    return static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
}

int textLength(const char* text) {
    return static_cast<int>(std::strlen(text));
}

// Turns a pointer into the text into a 1-based position: a match two bytes in gives 3, and a null
// pointer gives 0.
int toPosition(const char* text, const char* found) {
    return found ? static_cast<int>(found - text) + 1 : 0;
}

} // namespace

CString::CString() : len(0), text(emptyText) {}

CString::CString(const char* source) {
    if (!source) {
        len = 0;
        text = emptyText;
        return;
    }
    len = textLength(source);
    text = allocate(len);
    std::memcpy(text, source, static_cast<size_t>(len));
}

// Keeps the counted length but copies only up to the first NUL; the zeros from allocate fill the
// rest. A string of length 5 with a NUL at position 3 is copied as length 5, whereas assigning it
// gives length 2.
CString::CString(const CString& other) : len(other.len), text(allocate(other.len)) {
    std::memcpy(text, other.text, std::strlen(other.text));
}

// Keeps other.len as it stands, unlike move assignment, which counts the text again. Pointing
// other at emptyText stops its destructor from freeing the text that now belongs here.
CString::CString(CString&& other) noexcept : len(other.len), text(other.text) {
    other.len = 0;
    other.text = emptyText;
}

// len is declared before text in the class, so it is already clamped when allocate reads it. A
// negative count gives an empty text with a buffer of its own, not emptyText.
CString::CString(const char c, const int count) : len(count < 0 ? 0 : count), text(allocate(len)) {
    std::memset(text, c, static_cast<size_t>(len));
}

CString::CString(const int blanks) : CString(' ', blanks) {}

CString::~CString() {
    if (text != emptyText)
        std::free(text);
}

CString& CString::operator=(const CString& other) {
    if (this != &other)
        *this = other.text;
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    if (this == &other)
        return *this;
    if (text != emptyText)
        std::free(text);
    text = other.text;
    len = textLength(text);
    other.len = 0;
    other.text = emptyText;
    return *this;
}

CString& CString::operator=(const char* source) {
    // Copy before freeing: the source may point into our own text.
    int newLength = textLength(source);
    char* newText = allocate(newLength);
    std::memcpy(newText, source, static_cast<size_t>(newLength));
    if (text != emptyText)
        std::free(text);
    text = newText;
    len = newLength;
    return *this;
}

int CString::pos(const char c) const {
    return len == 0 ? 0 : toPosition(text, std::strchr(text, c));
}

int CString::posr(const char c) const {
    return len == 0 ? 0 : toPosition(text, std::strrchr(text, c));
}

int CString::pos(const char* s) const {
    return len == 0 ? 0 : toPosition(text, std::strstr(text, s));
}

int CString::posi(const char c) const {
    return pos(c);
}
int CString::posir(const char c) const {
    return posr(c);
}
int CString::posi(const char* s) const {
    return pos(s);
}

// Like the other comparisons, this stops at the first NUL: strings that differ only behind it, or
// only in length(), are equal.
int CString::operator==(const CString& s) const {
    return std::strcmp(text, s.text) == 0;
}
int CString::operator!=(const CString& s) const {
    return std::strcmp(text, s.text) != 0;
}
int CString::operator<(const CString& s) const {
    return std::strcmp(text, s.text) < 0;
}
int CString::operator>(const CString& s) const {
    return std::strcmp(text, s.text) > 0;
}
int CString::operator<=(const CString& s) const {
    return std::strcmp(text, s.text) <= 0;
}
int CString::operator>=(const CString& s) const {
    return std::strcmp(text, s.text) >= 0;
}
int CString::operator==(const char* s) const {
    return std::strcmp(text, s) == 0;
}
int CString::operator!=(const char* s) const {
    return std::strcmp(text, s) != 0;
}
int CString::operator<(const char* s) const {
    return std::strcmp(text, s) < 0;
}
int CString::operator>(const char* s) const {
    return std::strcmp(text, s) > 0;
}
int CString::operator<=(const char* s) const {
    return std::strcmp(text, s) <= 0;
}
int CString::operator>=(const char* s) const {
    return std::strcmp(text, s) >= 0;
}

namespace {

// The result of a concatenation: blanks of the final length with both texts
// copied in, the right one after the left operand's length.
CString joined(const char* left, int leftLength, const char* right, int rightLength) {
    // Each text is copied up to its own first NUL, but the right one is placed by the left one's
    // counted length. A left operand of length 5 with a NUL at position 3 therefore leaves
    // positions 3 to 5 blank, and the right text starts at position 6.
    CString result(leftLength + rightLength);
    char* out = &result[1];
    std::memcpy(out, left, std::strlen(left));
    std::memcpy(out + leftLength, right, std::strlen(right));
    return result;
}

} // namespace

CString CString::operator+(const CString& s) const {
    return joined(text, len, s.text, s.len);
}

CString CString::operator+(const char* s) const {
    return joined(text, len, s, textLength(s));
}

CString CString::operator+(const char& c) const {
    CString result(len + 1);
    char* out = result.text;
    std::memcpy(out, text, std::strlen(text));
    // The result is one character longer than this string, so index len is its last character and
    // the NUL behind it stays in place.
    out[len] = c;
    return result;
}

CString operator+(const char* left, const CString& right) {
    return joined(left, textLength(left), right, right.length());
}

CString copyOf(const CString& s) {
    // Goes through the character pointer instead of the copy constructor, so the length of the
    // copy ends at the first NUL.
    return CString(static_cast<const char*>(s));
}

namespace {

unsigned char lower(unsigned char c) {
    // Casting the difference back to unsigned char wraps bytes below 'A' to high values, so one
    // comparison tests both ends of the range: '@' becomes 255 and fails, 'Z' becomes 25 and
    // passes.
    return static_cast<unsigned char>(c - 'A') < 26 ? static_cast<unsigned char>(c + 32) : c;
}

template <typename Fold> CString folded(const CString& s, Fold fold) {
    CString result(s);
    for (int i = 1; i <= result.length(); ++i)
        result[i] = static_cast<char>(fold(static_cast<unsigned char>(result[i])));
    return result;
}

} // namespace

CString upperCase(const CString& s) {
    return folded(s, foldAscii);
}
CString lowerCase(const CString& s) {
    return folded(s, lower);
}

CString leftTrim(const CString& s) {
    // For "one two three" the last blank is at position 8, so the result is the first 7
    // characters, "one two". A text whose only blank comes first gives an empty string.
    int lastBlank = s.posr(' ');
    if (lastBlank == 0)
        return copyOf(s);
    CString head(lastBlank - 1);
    for (int i = 1; i < lastBlank; ++i)
        head[i] = s[i];
    return head;
}

CString rightTrim(const CString& s) {
    const char* text = s;
    // The NUL is not a blank, so a text of nothing but blanks stops there and gives an empty
    // string.
    while (*text == ' ')
        ++text;
    return CString(text);
}

CString sformat(const char* format, ...) {
    // Texts up to 2047 characters fit the work buffer; a longer one is
    // measured and formatted again into a buffer of its own size.
    char work[2048];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand and
    // ended on each way out.
    va_copy(again, args);
    int needed = std::vsnprintf(work, sizeof work, format, args);
    va_end(args);
    CString result;
    // A formatting error gives an empty string, as does a failed malloc further down.
    if (needed < 0) {
        va_end(again);
        return result;
    }
    if (static_cast<size_t>(needed) < sizeof work) {
        va_end(again);
        result = work;
        return result;
    }
    char* big = static_cast<char*>(std::malloc(static_cast<size_t>(needed) + 1));
    if (big) {
        std::vsnprintf(big, static_cast<size_t>(needed) + 1, format, again);
        result = big;
        std::free(big);
    }
    va_end(again);
    return result;
}

SubCString::SubCString() : host(nullptr), start(1), count(0) {}

// value is a snapshot taken here: later changes to the host, even those written through this view,
// do not reach it. The host is kept by address and must outlive any write through the view. With a
// host of length 5 and start 4, a count of INT_MAX is cut to 2 characters.
SubCString::SubCString(CString& h, int s, int c) : host(&h), start(s), count(c) {
    if (start < 1)
        return;
    // Summed in 64 bits: a count of INT_MAX means "to the end".
    int take = static_cast<long long>(start) + count > host->length() + 1
                   ? host->length() - start + 1
                   : count;
    if (take <= 0 || host->length() < start)
        return;
    CString part(' ', take);
    for (int i = 1; i <= take; ++i)
        part[i] = (*host)[start + i - 1];
    value = copyOf(part);
}

CString& SubCString::operator=(const CString& written) {
    if (!host)
        return value;
    if (start < 1)
        return *host;
    // Editing a copy leaves the host untouched while written is read, even when written is the
    // host itself.
    CString copy(*host);
    if (copy.length() >= start) {
        // n becomes the smallest of the view's count, the length of the new text and the room left
        // in the host. Writing "XYZ" at start 5, count 4 of "abcdef" stores two characters and
        // gives "abcdXY".
        int n = count;
        if (written.length() < n)
            n = written.length();
        if (copy.length() - start + 1 < n)
            n = copy.length() - start + 1;
        for (int i = 1; i <= n; ++i)
            copy[start + i - 1] = written[i];
    }
    *host = copy;
    return *host;
}
