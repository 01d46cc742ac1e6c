#!/bin/sh
# `make test`: every test of the normal build, then the unit and the
# end-to-end tests again in a second build with AddressSanitizer and
# UndefinedBehaviorSanitizer, where the end-to-end tests drive that build's
# own vis, so a fault of the program under test shows too: a sanitizer's
# report ends it with status 99, which no test expects.
#
# `make tsan` (scripts/test.sh --tsan BUILD): the unit and end-to-end tests
# of a ThreadSanitizer build.
# Tests that speak of the normal build only: three look at how the programs
# are linked (the static ones, the C++ run-time inside the dynamic one and
# its library) and build a program of their own against the installed
# library (a sanitizer links its run-time into all of them), and one limits
# the address space (ulimit -v), which a sanitizer's shadow memory exceeds.
normalBuildOnly='^(Distribution\.TheStaticProgramsNeedOnlyTheCLibraryAndTheLoader|Distribution\.TheDynamicViewerAndItsLibraryLoadNoSharedCxxRunTime|MakeInstall\..*|Startup\.PipedInputLargerThanMemoryShowsWhatFitted)$'
if [ "${1:-}" = "--tsan" ]; then
  tsan=${2:-build-tsan}
  jobs=${JOBS:-$(nproc)}
  cmake -S . -B "$tsan" -DVIS_TSAN=ON -DVIS_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$tsan" -j"$jobs" || { echo "make tsan: the build FAILED"; exit 1; }
  # halt_on_error: a race fails the program (and so its test) at once.
  if (cd "$tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      ctest -L 'unit|e2e' -E "$normalBuildOnly" --output-on-failure -j"$jobs"); then
    echo "make tsan: all tests passed"
    exit 0
  fi
  echo "make tsan: FAILED (see the failures above)"
  exit 1
fi
build=${1:-build}
asan=${2:-build-asan}
jobs=${JOBS:-$(nproc)}
status=0
(cd "$build" && ctest --output-on-failure -j"$jobs") || status=1
cmake -S . -B "$asan" -DVIS_SANITIZE=ON -DVIS_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
  cmake --build "$asan" -j"$jobs" &&
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=1:exitcode=99 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest -L 'unit|e2e' -E "$normalBuildOnly" --output-on-failure -j"$jobs") || status=1
if [ $status -ne 0 ]; then
  echo "make test: FAILED (see the failures above)"
else
  echo "make test: all tests passed"
fi
exit $status
