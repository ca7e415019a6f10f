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
# removed at the end. Each figure is the best of 7 runs, the three ways
# taking turns: wall time, and CPU time (user + system, children included).
set -eu

build=$(cd "${1:?usage: bench/publish.sh BUILD_DIR [AREAS]}" && pwd)
areas=${2:-255}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian: time)" >&2; exit 2; }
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

# timed COMMAND...: runs it once in the board folder; sets took (wall ns)
# and cpu (user + system seconds of it and its children, which a busy
# machine disturbs less).
timed() {
  start=$(date +%s%N)
  (cd "$board" && /usr/bin/time -f "%U %S" -o "$work/time" "$@") >/dev/null 2>&1
  took=$(($(date +%s%N) - start))
  cpu=$(awk '{ print $1 + $2 }' "$work/time")
}

# keep NAME: NAME_wall and NAME_cpu become the best of theirs and this run's.
keep() {
  eval "w=\${${1}_wall:-} c=\${${1}_cpu:-}"
  if [ -z "$w" ] || [ "$took" -lt "$w" ]; then eval "${1}_wall=$took"; fi
  if [ -z "$c" ] || awk -v a="$cpu" -v b="$c" 'BEGIN { exit !(a < b) }'; then
    eval "${1}_cpu=$cpu"
  fi
}

# The plain loop: what a shell script of the two programs does.
cat > "$work/loop.sh" <<EOF
"$build/corvine" board.cfg
i=1
while [ "\$i" -le $areas ]; do
  "$build/quilldex" "\$i.dat"
  i=\$((i + 1))
done
EOF

# The three ways take turns, so that a machine busy with other work slows
# them alike; each keeps its best times.
for _ in 1 2 3 4 5 6 7; do
  timed sh "$work/loop.sh"
  keep loop
  timed "$build/quilldex-publish" -c -j 1 board.cfg
  keep one
  timed "$build/quilldex-publish" -c -j 8 board.cfg
  keep eight
done
cores=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo '?')

printf '%6s | %8s %8s | %8s %8s %7s %7s | %8s %8s %7s | %5s\n' areas \
  "loop s" "cpu s" "-j 1 s" "cpu s" "x loop" "x cpu" "-j 8 s" "cpu s" "x -j 1" cores
awk -v a="$areas" -v lw="$loop_wall" -v lc="$loop_cpu" -v ow="$one_wall" \
    -v oc="$one_cpu" -v ew="$eight_wall" -v ec="$eight_cpu" -v c="$cores" 'BEGIN {
  printf "%6d | %8.3f %8.3f | %8.3f %8.3f %7.2f %7.2f | %8.3f %8.3f %7.2f | %5s\n",
    a, lw / 1e9, lc, ow / 1e9, oc, ow / lw, (lc > 0 ? oc / lc : 0),
    ew / 1e9, ec, ew / ow, c }'
