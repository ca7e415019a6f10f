#!/bin/sh
# Page generator benchmark: MB of listing per second for whole quilldex runs,
# next to a plain copy of the same bytes (cat LISTING PAGE > copy), and the
# peak memory of a run at each listing size.
#
#   bench/run.sh BUILD_DIR [LINES ...]     (default: 100000 1000000)
#
# BUILD_DIR holds the built quilldex. Work files go to a temporary directory
# (under $TMPDIR, else /tmp) that is removed at the end. Each figure is the
# best of 5 runs with the listing in the page cache: wall time, and the CPU
# time (user + system) that the run itself used, which a busy machine
# disturbs less.
set -eu

build=$(cd "${1:?usage: bench/run.sh BUILD_DIR [LINES ...]}" && pwd)
shift
[ $# -gt 0 ] || set -- 100000 1000000
quilldex="$build/quilldex"
[ -x "$quilldex" ] || { echo "no quilldex in $build" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian: time)" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quilldex-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O2 -o "$work/make_listing" "$here/make_listing.cc"

# Runs "$@" 5 times in $dir; sets wall (ns), cpu (s) to the best of each and
# peak (KB) to the largest resident size.
best_of_5() {
  wall="" cpu="" peak=0
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    (cd "$dir" && /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" 2>/dev/null)
    took=$(($(date +%s%N) - start))
    if [ -z "$wall" ] || [ "$took" -lt "$wall" ]; then wall=$took; fi
    read -r user sys kb < "$work/time"
    cpu=$(awk -v u="$user" -v s="$sys" -v b="${cpu:-1e9}" \
      'BEGIN { t = u + s; print (t < b ? t : b) }')
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
}

printf '%9s %8s %8s | %8s %8s %7s %7s | %8s %8s | %6s %6s\n' lines \
  "list MB" "page MB" "run s" "run cpu" "MB/s" "peak KB" "cat s" "cat cpu" \
  "x cat" "x cpu"
for lines in "$@"; do
  dir="$work/$lines"
  mkdir -p "$dir"
  "$work/make_listing" "$dir" "$lines"
  cat "$dir/listing.lst" > /dev/null
  best_of_5 "$quilldex" 1.dat
  run_wall=$wall run_cpu=$cpu run_peak=$peak
  best_of_5 sh -c 'cat listing.lst 1.htm > copy'
  cat_wall=$wall cat_cpu=$cpu
  list_bytes=$(wc -c < "$dir/listing.lst")
  page_bytes=$(wc -c < "$dir/1.htm")
  awk -v l="$lines" -v lb="$list_bytes" -v pb="$page_bytes" -v rw="$run_wall" \
      -v rc="$run_cpu" -v rp="$run_peak" -v cw="$cat_wall" -v cc="$cat_cpu" \
      'BEGIN {
    printf "%9d %8.1f %8.1f | %8.3f %8.3f %7.0f %7d | %8.3f %8.3f | %6.2f %6.2f\n",
      l, lb / 1e6, pb / 1e6, rw / 1e9, rc, lb / 1e6 / (rw / 1e9), rp,
      cw / 1e9, cc, rw / cw, (cc > 0 ? rc / cc : 0) }'
  rm -rf "$dir"
done
