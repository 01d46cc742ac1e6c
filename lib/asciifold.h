// Case folding of the text search helpers: a..z become A..Z, every other byte
// stays as it is. Never the locale's. Internal to the library.
#pragma once

inline unsigned char foldAscii(unsigned char c) {
    return static_cast<unsigned char>(c - 'a') < 26 ? static_cast<unsigned char>(c - 32) : c;
}
