/*
 * Cuts the style file's bytes into lines, and each line into tokens, on demand. next passes over
 * blanks and calls readLine whenever the current line is used up, so a token never spans two
 * lines. attached and value carry on from the column where next stopped, so they belong right
 * after the token they complete.
 */
#include "viewer/style/stylereader.h"

#include <algorithm>
#include <cstring>

Token StyleReader::next(std::string& text) {
    for (;;) {
        while (column < line.size() && isBlank(line[column]))
            ++column;
        if (column < line.size())
            break;
        if (!readLine())
            return tkEnd;
    }
    const char c = line[column];
    if (isLetter(c) || c == '.') {
        size_t end = column + 1;
        while (end < line.size() && !std::strchr(" =<>(){}.", line[end]))
            ++end;
        text.assign(line, column, end - column);
        column = end;
        return tkWord;
    }
    if (c == '(' || c == ')' || c == '*' || c == '{' || c == '}') {
        text.assign(1, c);
        ++column;
        return tkChar;
    }
    if (c == '=' && column + 1 < line.size() && line[column + 1] == '>') {
        text = "=>";
        column += 2;
        return tkArrow;
    }
    badChar = static_cast<unsigned char>(c);
    return tkBad;
}

std::string StyleReader::attached() {
    const size_t start = column;
    while (column < line.size() && line[column] != ' ' && line[column] != ')')
        ++column;
    return std::string(line, start, column - start);
}

std::string StyleReader::value() {
    while (column < line.size() && line[column] == ' ')
        ++column;
    std::string rest(line, column);
    column = line.size();
    return rest;
}

bool StyleReader::readLine() {
    for (;;) {
        if (offset >= size)
            return false;
        const size_t most = static_cast<size_t>(std::min<long long>(size - offset, 1023));
        const char* feed = static_cast<const char*>(std::memchr(data + offset, '\n', most));
        long long end = feed ? feed - data : offset + static_cast<long long>(most);
        // A part of 1023 bytes is full, so a line feed right behind it is left to the next part. A
        // line of 1023 letters thus becomes two parts: the letters, then an empty one that is
        // passed over but still counted in number.
        if (end < size && data[end] == '\n' && end - offset < 1023)
            ++end; // the part holds its line feed
        line.assign(data + offset, static_cast<size_t>(end - offset));
        offset = end;
        ++number;
        if (line.find('\0') != std::string::npos) {
            sawNul = true;
            return false;
        }
        // Only the part's last byte can be its line feed.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // Everything from the last CR on is dropped, not just a CR at the end: "a\rb" is read as
        // "a".
        size_t cr = line.rfind('\r');
        if (cr != std::string::npos)
            line.erase(cr);
        std::replace(line.begin(), line.end(), '\t', ' ');
        column = 0;
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == ';')
            continue;
        return true;
    }
}
