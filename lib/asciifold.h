// The library's one ASCII case fold: a..z become A..Z, every other byte
// (128 and above included) stays as it is. Never the locale's. The text
// search helpers, upperCase and the option parser fold with it, and so do
// the programs that use the library (header only: nothing is exported).
#pragma once

inline unsigned char foldAscii(unsigned char c) {
    return static_cast<unsigned char>(c - 'a') < 26 ? static_cast<unsigned char>(c - 32) : c;
}
