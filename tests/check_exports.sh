#!/bin/sh
# Fails when the shared library exports something of the standard library
# (an instantiated template, a table of an inline function) besides its own
# interface: those come with the compiler's headers, not with brelib10, and
# a program linked against it would bind to ours.
lib=$1
names=$(nm -DC --defined-only "$lib") || exit 1
bad=$(printf '%s\n' "$names" | grep -E ' u |^[0-9a-f]+ [A-Za-z] ((typeinfo|typeinfo name|vtable|VTT|guard variable) for )?(std|__gnu_cxx|__cxxabiv1)::')
if [ -n "$bad" ]; then
  echo "$lib exports parts of the standard library:"
  echo "$bad"
  exit 1
fi
echo "$lib exports only its own interface"
