#!/bin/sh
# Page generator benchmark: whole quilldex runs side by side with a plain copy
# of the same bytes, and the instructions a page costs per listing byte.
#
#   bench/run.sh BUILD_DIR [LINES ...]     (default: 100000 1000000 4000000)
#
# BUILD_DIR holds the built quilldex. For every LINES a listing of that many
# lines is made (bench/make_listing.cc) and quilldex and the copy
# (bench/copy.cc: the listing and the page read and written again with
# read() and write(), as a page needs) run in interleaved pairs, $BENCH_PAIRS
# of them (default 11), the one or the other first in turn, both writing over
# their output of the run before and with the listing in the page cache.
# Printed per size: listing and page size, MB of listing per second (median
# quilldex wall time), the medians of the pairs' ratios quilldex / copy of
# wall time and of CPU time (user + system of the process itself), and the
# largest peak resident size of any quilldex run.
#
# Then, when valgrind is there, the user-space instructions per listing byte
# of one run on a 100,000-line listing without and with "sql", counted by
# valgrind --tool=callgrind. They do not move with the machine's load: they
# are the figure to compare from change to change. The timed ratios do move;
# on a busy machine take more pairs.
#
# Work files go to a temporary directory (under $TMPDIR, else /tmp) that is
# removed at the end.
set -eu

build=$(cd "${1:?usage: bench/run.sh BUILD_DIR [LINES ...]}" && pwd)
shift
[ $# -gt 0 ] || set -- 100000 1000000 4000000
pairs=${BENCH_PAIRS:-11}
quilldex="$build/quilldex"
[ -x "$quilldex" ] || { echo "no quilldex in $build" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quilldex-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

for tool in make_listing copy measure; do
  g++ -std=c++20 -O2 -o "$work/$tool" "$here/$tool.cc"
done

# One measured run in $dir: appends "WALL USER SYSTEM PEAK_KB STATUS" to $1.
measured() {
  log=$1
  shift
  (cd "$dir" && "$work/measure" "$@" 2>/dev/null >>"$log") ||
    { echo "bench: $* failed" >&2; exit 1; }
}

# Median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END {
    print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

printf '%9s %8s %8s | %8s %8s | %7s %7s | %8s\n' lines "list MB" "page MB" \
  "MB/s" "wall s" "x wall" "x cpu" "peak KB"
for lines in "$@"; do
  dir="$work/$lines"
  mkdir -p "$dir"
  "$work/make_listing" "$dir" "$lines"
  # A first run of each: the listing in the page cache, both outputs there.
  measured /dev/null "$quilldex" 1.dat
  measured /dev/null "$work/copy" copy listing.lst 1.htm
  : >"$work/q" && : >"$work/c"
  i=0
  while [ "$i" -lt "$pairs" ]; do
    if [ $((i % 2)) -eq 0 ]; then
      measured "$work/q" "$quilldex" 1.dat
      measured "$work/c" "$work/copy" copy listing.lst 1.htm
    else
      measured "$work/c" "$work/copy" copy listing.lst 1.htm
      measured "$work/q" "$quilldex" 1.dat
    fi
    i=$((i + 1))
  done
  list_bytes=$(wc -c <"$dir/listing.lst")
  page_bytes=$(wc -c <"$dir/1.htm")
  wall=$(awk '{ print $1 }' "$work/q" | median)
  x_wall=$(paste -d' ' "$work/q" "$work/c" | awk '{ print $1 / $6 }' | median)
  x_cpu=$(paste -d' ' "$work/q" "$work/c" |
    awk '{ print ($2 + $3) / ($7 + $8) }' | median)
  peak=$(awk '$4 > p { p = $4 } END { print p }' "$work/q")
  awk -v l="$lines" -v lb="$list_bytes" -v pb="$page_bytes" -v w="$wall" \
    -v xw="$x_wall" -v xc="$x_cpu" -v p="$peak" 'BEGIN {
    printf "%9d %8.1f %8.1f | %8.0f %8.3f | %7.2f %7.2f | %8d\n",
      l, lb / 1e6, pb / 1e6, lb / 1e6 / w, w, xw, xc, p }'
  rm -rf "$dir"
done

if ! command -v valgrind >/dev/null; then
  echo "instructions per listing byte: skipped (no valgrind)"
  exit 0
fi
dir="$work/callgrind"
mkdir -p "$dir"
"$work/make_listing" "$dir" 100000
list_bytes=$(wc -c <"$dir/listing.lst")
# Instructions of one run of quilldex with the options "$@".
instructions() {
  rm -f "$dir/pcboard.sql" "$dir/callgrind.out"
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=callgrind.out \
    "$quilldex" 1.dat "$@" >/dev/null 2>&1)
  sed -n 's/^summary: *//p' "$dir/callgrind.out"
}
page=$(instructions)
sql=$(instructions sql)
awk -v lb="$list_bytes" -v p="$page" -v s="$sql" 'BEGIN {
  printf "instructions per listing byte (100000 lines, %.1f MB, callgrind):" \
    " page %.2f, page+sql %.2f\n", lb / 1e6, p / lb, s / lb }'
