# cmake -DIN=vis.man -DOUT=vis.doc -P ManualToText.cmake
# The manual as plain text: the overstrike of its bold and underlined words
# ("X\bX", "_\bX") becomes the letter alone.
file(READ ${IN} text)
string(ASCII 8 backspace)
string(REGEX REPLACE "[^\n]${backspace}" "" text "${text}")
file(WRITE ${OUT} "${text}")
