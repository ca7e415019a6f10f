#!/bin/sh
# Board publisher benchmark: a board of 255 areas made from the example
# listings, published by a plain shell loop of the two programs (corvine,
# then quilldex on 1.dat ... 255.dat) and by quilldex-publish with -j 1 and
# -j 8 (which also makes index.htm and new.htm).
#
#   bench/publish.sh BUILD_DIR [AREAS]     (default: 255)
#
# BUILD_DIR holds the built quilldex, corvine and quilldex-publish. Work
# files go to a temporary directory (under $TMPDIR, else /tmp) that is
# removed at the end. Each figure is the best wall time of 7 runs, the three
# ways taking turns.
set -eu

build=$(cd "${1:?usage: bench/publish.sh BUILD_DIR [AREAS]}" && pwd)
areas=${2:-255}
for program in quilldex corvine quilldex-publish; do
  [ -x "$build/$program" ] || { echo "no $program in $build" >&2; exit 2; }
done
here=$(cd "$(dirname "$0")" && pwd)
examples=$(dirname "$here")/examples
work=$(mktemp -d "${TMPDIR:-/tmp}/quilldex-publish-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

board=$work/board
mkdir -p "$board/dirs"
cp "$examples/board.cfg" "$examples/quilldex.cfg" "$examples/include.cfg" \
  "$examples/paper.gif" "$board/"
cp "$examples"/dirs/DIR* "$board/dirs/"
# DIR.LST: one 96-byte record per area, the five example listings in turn.
n=1
while [ "$n" -le "$areas" ]; do
  printf '%-60s%-36s' "dirs\\DIR$(( (n - 1) % 5 + 1 ))" "Area $n"
  n=$((n + 1))
done > "$board/DIR.LST"

plain_loop() {
  "$build/corvine" board.cfg
  i=1
  while [ "$i" -le "$areas" ]; do
    "$build/quilldex" "$i.dat"
    i=$((i + 1))
  done
}

# timed COMMAND...: runs it once in the board folder; sets took (ns).
timed() {
  start=$(date +%s%N)
  (cd "$board" && "$@") >/dev/null 2>&1
  took=$(($(date +%s%N) - start))
}

# The three ways take turns, so that a machine busy with other work slows
# them alike; each keeps its best time.
loop='' one='' eight=''
for _ in 1 2 3 4 5 6 7; do
  timed plain_loop
  if [ -z "$loop" ] || [ "$took" -lt "$loop" ]; then loop=$took; fi
  timed "$build/quilldex-publish" -c -j 1 board.cfg
  if [ -z "$one" ] || [ "$took" -lt "$one" ]; then one=$took; fi
  timed "$build/quilldex-publish" -c -j 8 board.cfg
  if [ -z "$eight" ] || [ "$took" -lt "$eight" ]; then eight=$took; fi
done
cores=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo '?')

printf '%6s | %10s | %10s %8s | %10s %8s | %5s\n' areas "loop s" "-j 1 s" \
  "x loop" "-j 8 s" "x -j 1" cores
awk -v a="$areas" -v l="$loop" -v o="$one" -v e="$eight" -v c="$cores" 'BEGIN {
  printf "%6d | %10.3f | %10.3f %8.2f | %10.3f %8.2f | %5s\n",
    a, l / 1e9, o / 1e9, o / l, e / 1e9, e / o, c }'
