#!/bin/sh
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer (plus
# AddressSanitizer and UndefinedBehaviorSanitizer) in their own build
# directory and runs each for FUZZ_SECONDS seconds of its own, at most
# FUZZ_JOBS at a time, at the lowest priority.
#
# Each target starts from its saved corpus (tests/fuzz/corpus/<name>/) and
# grows a working corpus in <build>/corpus/<name>/. Every input that makes a
# target crash, time out or run out of memory is copied into the saved
# corpus, so that CTest replays it from then on; the run then fails.
#
# usage: scripts/fuzz.sh [build-dir] [target ...]   (default: every target)
set -u
build=${1:-build-fuzz}
[ $# -gt 0 ] && shift
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-4}
root=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v clang++ >/dev/null 2>&1 ||
   ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "make fuzz: needs clang and libFuzzer (Debian: apt-get install clang libclang-rt-14-dev)"
  exit 2
fi

targets=${*:-$(cd "$root/tests/fuzz" && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//')}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVIS_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null || exit 1
for t in $targets; do
  cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "${t}_fuzz" >/dev/null || exit 1
done

run() {
  t=$1
  work="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$work" "$findings"
  nice -n 19 "$build/tests/${t}_fuzz" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "$root/tests/fuzz/corpus/$t" >"$build/$t.log" 2>&1
  status=$?
  found=0
  for f in "$findings"/*; do
    [ -f "$f" ] || continue
    cp "$f" "$root/tests/fuzz/corpus/$t/" && found=$((found + 1))
  done
  echo "$t: exit $status, $found finding(s), $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | tr -s ' ')"
  [ "$status" -eq 0 ] && [ "$found" -eq 0 ]
}

status=0
running=0
pids=""
for t in $targets; do
  run "$t" &
  pids="$pids $!"
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    for p in $pids; do wait "$p" || status=1; done
    pids=""
    running=0
  fi
done
for p in $pids; do wait "$p" || status=1; done
[ $status -eq 0 ] && echo "make fuzz: no findings" || echo "make fuzz: FINDINGS (copied into tests/fuzz/corpus; see $build/*.log)"
exit $status
