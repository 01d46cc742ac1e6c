#!/bin/sh
# Fails when the shared library exports anything besides its own interface:
#   - a part of the standard library (an instantiated template, a table of an
#     inline function): those come with the compiler's headers, not with
#     brelib10, and a program linked against it would bind to ours;
#   - a part of the C++ run-time or libgcc linked into it (__cxa_*,
#     _Unwind_*, the personality routine, operator new and delete, the
#     transactional-memory clones of the exception classes): the library's
#     copy of the run-time must stay its own, or a program with a run-time of
#     its own would mix the two;
#   - a function of the interface that takes or returns a standard-library
#     type: the library and the program each have their own copy of the
#     run-time, so such objects must not cross between them.
# Every name of the interface is a C++ name, so an unmangled one is not ours
# (AddressSanitizer's indicator of one of our globals carries its name).
lib=$1
raw=$(nm -D --defined-only "$lib") || exit 1
names=$(nm -DC --defined-only "$lib") || exit 1
bad=$(
  printf '%s\n' "$raw" | awk 'NF >= 3 && $3 !~ /^(__odr_asan\.|__odr_asan_gen_)?_Z/'
  printf '%s\n' "$names" | grep -E ' u |(std|__gnu_cxx|__cxxabiv1)::|operator (new|delete)|transaction clone for|_txnal_'
)
if [ -n "$bad" ]; then
  echo "$lib exports parts of the standard library or the run-time:"
  echo "$bad"
  exit 1
fi
echo "$lib exports only its own interface"
