#!/bin/sh
# Fails when a header of ours has the name of one in the compiler's own
# search path (<regexp.h>, <getopt.h>, <search.h> ...): the folders of our
# headers are on the include path, so a system header that includes its
# namesake would get ours instead.
root=${1:-.}
compiler=${2:-c++}
dirs=$(echo | "$compiler" -xc++ -E -v - 2>&1 |
  sed -n '/#include <...> search starts here:/,/End of search list./p' | sed '1d;$d')
bad=
for header in $(cd "$root" && find lib console platform ui viewer filemanager install -name '*.h' 2>/dev/null); do
  name=$(basename "$header")
  for dir in $dirs; do
    if [ -e "$dir/$name" ]; then
      bad="$bad$header has the name of $dir/$name
"
    fi
  done
done
if [ -n "$bad" ]; then
  printf '%s' "$bad"
  exit 1
fi
echo "no header of ours has the name of a system header"
