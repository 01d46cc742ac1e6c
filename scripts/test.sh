#!/bin/sh
# Every test of the normal build, then the unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer in a second build directory.
build=${1:-build}
asan=${2:-build-asan}
jobs=${JOBS:-$(nproc)}
status=0
(cd "$build" && ctest --output-on-failure -j"$jobs") || status=1
cmake -S . -B "$asan" -DVIS_SANITIZE=ON -DVIS_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null &&
  cmake --build "$asan" -j"$jobs" &&
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest -L unit --output-on-failure -j"$jobs") || status=1
if [ $status -ne 0 ]; then
  echo "make test: FAILED (see the failures above)"
else
  echo "make test: all tests passed"
fi
exit $status
