#!/bin/sh
# Fails when a file outside lib/sys/, console/, platform/ and install/sys/
# includes an operating-system or ncurses header. Standard C and C++ headers
# are allowed everywhere; tests/ and bench/ are not part of the programs and
# are not checked.
root=${1:-.}
std_c='assert|complex|ctype|errno|fenv|float|inttypes|iso646|limits|locale|math|setjmp|signal|stdalign|stdarg|stdatomic|stdbool|stddef|stdint|stdio|stdlib|string|tgmath|time|uchar|wchar|wctype'
bad=$(cd "$root" && find lib viewer ui filemanager install -path lib/sys -prune -o -path install/sys -prune -o \( -name '*.h' -o -name '*.cpp' \) -print 2>/dev/null |
  xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*(\.h|/)[^>]*>' |
  grep -vE "<($std_c)\.h>")
if [ -n "$bad" ]; then
  echo "operating-system or ncurses headers outside lib/sys/ and console/:"
  echo "$bad"
  exit 1
fi
echo "platform headers only in lib/sys/, console/, platform/ and install/sys/"
