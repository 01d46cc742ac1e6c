#!/bin/sh
# Fails when a program's run path names an absolute directory: the built
# program must find its shared library relative to itself ($ORIGIN), never
# in the build tree, which anybody may own later.
status=0
for program in "$@"; do
  paths=$(readelf -d "$program" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  for entry in $(printf '%s' "$paths" | tr ':' ' '); do
    case $entry in
      '$ORIGIN'*) ;;
      *) echo "$program: run path entry $entry is not relative to the program"; status=1 ;;
    esac
  done
done
[ $status -eq 0 ] && echo "run paths relative to the programs"
exit $status
