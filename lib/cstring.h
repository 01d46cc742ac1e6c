// CString: the library's counted, heap-backed, NUL-terminated string with
// value semantics, and SubCString, a view that cuts a substring out of a host
// string and can write a text back into it.
//
// Positions are 1-based; 0 means "not found". Every string owns its text
// (exactly length + 1 bytes), except the empty string made by the default
// constructor or from a null pointer, which points at one static empty text
// that is never freed. The text pointer is never null.
//
// Case folding (upperCase, lowerCase) is ASCII a..z only, never the locale's.
#pragma once

#include "brexport.h"

class RegExp;

class BRE_API CString {
public:
    CString();
    CString(const char* text);
    CString(const CString& other);
    // Takes the other's text without copying it; the other is left empty.
    CString(CString&& other) noexcept;
    CString(const char c, const int count);
    explicit CString(const int blanks);
    ~CString();

    // Each frees the old text, then copies (a pointer into this string's own
    // text is safe). The new length is that of the source's text.
    CString& operator=(const CString& other);
    CString& operator=(const char* text); // text must not be null
    // Takes the other's text, which is left empty; the length is that of
    // the text, as when it is copied.
    CString& operator=(CString&& other) noexcept;

    int length() const { return len; }
    operator const char*() const { return text; }
    // 1-based; position length() + 1 reads the terminating NUL. Not checked.
    char& operator[](const int pos) { return text[pos - 1]; }
    char operator[](const int pos) const { return text[pos - 1]; }

    // 1-based position or 0. All return 0 on an empty string; seeking NUL on
    // a non-empty string gives length() + 1, seeking "" gives 1. The posi
    // forms fold no case.
    int pos(const char c) const;
    int posr(const char c) const;
    int pos(const char* s) const;
    int posi(const char c) const;
    int posir(const char c) const;
    int posi(const char* s) const;

    // strcmp order on unsigned bytes; 1 for true, 0 for false.
    int operator==(const CString& s) const;
    int operator!=(const CString& s) const;
    int operator<(const CString& s) const;
    int operator>(const CString& s) const;
    int operator<=(const CString& s) const;
    int operator>=(const CString& s) const;
    int operator==(const char* s) const;
    int operator!=(const char* s) const;
    int operator<(const char* s) const;
    int operator>(const char* s) const;
    int operator<=(const char* s) const;
    int operator>=(const char* s) const;
    // True when the expression matches the string (RegExp::match); updates
    // the expression's match positions.
    int operator==(RegExp& re) const;

    CString operator+(const CString& s) const;
    CString operator+(const char* s) const; // s must not be null
    CString operator+(const char& c) const;

private:
    int len;
    char* text;
};

BRE_API CString operator+(const char* left, const CString& right);

BRE_API CString copyOf(const CString& s);
BRE_API CString upperCase(const CString& s);
BRE_API CString lowerCase(const CString& s);
// leftTrim drops the last blank and everything after it; rightTrim drops the
// leading blanks. (The names are the library's own and read backwards.)
BRE_API CString leftTrim(const CString& s);
BRE_API CString rightTrim(const CString& s);
// The text sprintf would produce, however long.
BRE_API CString sformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

class BRE_API SubCString {
public:
    SubCString();
    SubCString(CString& host, int start, int count); // start >= 1
    operator const CString&() const { return value; }
    // Writes the text over the view's range of the host; the host's length
    // never changes. Returns the host (a view without host returns value).
    CString& operator=(const CString& text);

private:
    CString value;
    CString* host;
    int start;
    int count;
};
