#!/bin/sh
# Board-scale benchmark: whole boards of many areas published by the built
# quilldex-publish and by a plain shell loop of the two programs, to show how
# the cost of a board grows with its number of areas.
#
#   bench/board_scale.sh BUILD_DIR
#
# BUILD_DIR holds the built quilldex, corvine and quilldex-publish; the
# benchmark runs against whatever publisher is built there. Settings, from
# the environment:
#   BOARDS  the boards, each AREAS:FILES (files per area, every area's
#           listing the same bytes); default "250:5 4000:5 65535:5 1822:110"
#           (the last one 200,420 files). The first board is the yardstick
#           of the per-area figures: give the smallest first.
#   JOBS    N of the -j N runs; default the number of cores
#   CASES   which measurements, any of: full noforce jobs sql loop syscalls
#           corvine background; default all of them
#   LIMIT   seconds one measured command may take (default 600); a command
#           still running then is stopped (SIGTERM, which the publisher
#           answers by finishing the areas under way) and its figures are
#           marked "cut"
#
# Each case runs once, in a board made afresh in a temporary folder (under
# $TMPDIR, else /tmp) that is removed at the end:
#   full     quilldex-publish -c -j 1 board.cfg: CPU (user + system, children
#            included) per area made, and that figure against the first
#            board's
#   noforce  then quilldex-publish -k -j 1 board.cfg noforce, nothing
#            changed: the same figures (skipped when full was cut)
#   jobs     both again with -j JOBS: wall time against -j 1
#   sql      quilldex-publish -c -j 1 board.cfg sql and the same with
#            -j JOBS: CPU against full, wall against -j 1
#   loop     a shell loop of corvine and quilldex on every n.dat: full's CPU
#            against the loop's
#            (these ratios compare figures per page made, so that a run
#            that was cut compares by what it did)
#   syscalls system calls per area of the full publish, counted by
#            strace -f -c (needs strace)
#   corvine  user-space instructions of corvine alone on the board against
#            those of a bare loop that writes the same area files with one
#            open(), write() and close() each (bench/bare_files.cc), counted
#            by valgrind --tool=callgrind (needs valgrind); also printed: the
#            same loop writing copies of 1.dat, the system calls alone
#   background  quilldex-publish -c -j JOBS -w WEB board.cfg with the
#            configuration naming a background (line 2) that is not there,
#            as many boards do, then with it there: wall time missing
#            against there (a missing name must cost no more than a found
#            one: it is looked up once per publish)
# Printed: one line per measured command (wall s, user s, system s, exit
# status, areas made), then the table of ratios.
set -eu

build=$(cd "${1:?usage: bench/board_scale.sh BUILD_DIR}" && pwd)
boards=${BOARDS:-"250:5 4000:5 65535:5 1822:110"}
jobs=${JOBS:-$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)}
cases=${CASES:-"full noforce jobs sql loop syscalls corvine background"}
limit=${LIMIT:-600}
for program in quilldex corvine quilldex-publish; do
  [ -x "$build/$program" ] || { echo "no $program in $build" >&2; exit 2; }
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quilldex-board-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
for tool in make_board measure; do
  g++ -std=c++20 -O2 -o "$work/$tool" "$here/$tool.cc"
done
# The yardstick starts up as the programs do, with the C++ runtime linked in.
g++ -std=c++20 -O2 -static-libstdc++ -static-libgcc -o "$work/bare_files" \
  "$here/bare_files.cc"

wants() { case " $cases " in *" $1 "*) return 0 ;; esac; return 1; }

# run NAME COMMAND...: one measured run in the board folder, at most $limit
# seconds. Sets wall, cpu, status and cut; appends the raw line to the log.
run() {
  name=$1
  shift
  line=$(cd "$board" && "$work/measure" timeout "$limit" "$@" \
    2>/dev/null </dev/null | tail -n 1) || true
  set -- $line
  wall=${1:-0} cpu=$(awk -v u="${2:-0}" -v s="${3:-0}" 'BEGIN { print u + s }')
  status=${5:-1}
  cut=no
  [ "$status" = 124 ] && cut=yes
  made=$(cd "$board" && ls | grep -c '^[0-9]*\.htm$' || true)
  printf '%-8s %-24s wall %9.3f  cpu %9.3f  status %3s  pages %6s%s\n' \
    "$areas" "$name" "$wall" "$cpu" "$status" "$made" \
    "$([ "$cut" = yes ] && echo "  (cut at ${limit} s)")"
}

# The pages of the board are removed, so that "pages" counts those made.
clean_pages() { (cd "$board" && find . -maxdepth 1 -name '*.htm' -delete); }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
# ratio of two figures per page made: A A_PAGES B B_PAGES, so that a run
# that was cut compares by what it did.
page_ratio() {
  awk -v a="$1" -v n="$2" -v b="$3" -v m="$4" \
    'BEGIN { if (n > 0 && m > 0 && b > 0) printf "%.2f", (a / n) / (b / m); else printf "-" }'
}
per_area() { awk -v c="$1" -v n="$2" 'BEGIN { if (n > 0) printf "%.3f", 1000 * c / n; else printf "-" }'; }

summary="$work/summary"
: >"$summary"
base_full="" base_noforce=""
for board_case in $boards; do
  areas=${board_case%%:*}
  files=${board_case#*:}
  board="$work/board-$areas"
  rm -rf "$board"
  mkdir -p "$board"
  "$work/make_board" "$board" "$areas" "$files"

  full_area=- full_x=- nof_area=- nof_x=- jobs_x=- sql_x=- sqlj_x=- loop_x=-
  sys_area=- cv_x=- bg_x=- full_cpu=0 full_wall=0 full_cut=yes full_made=0
  if wants full || wants noforce || wants jobs || wants sql || wants loop; then
    clean_pages
    run "full -j 1" "$build/quilldex-publish" -c -j 1 board.cfg
    full_cpu=$cpu full_wall=$wall full_cut=$cut full_made=$made
    full_area=$(per_area "$cpu" "$made")
    [ "$cut" = yes ] && full_area="$full_area(cut)"
    [ -z "$base_full" ] && [ "$cut" = no ] && base_full=$(per_area "$cpu" "$made")
    [ -n "$base_full" ] && full_x=$(ratio "$(per_area "$cpu" "$made")" "$base_full")
  fi
  if wants noforce || wants jobs; then
    if [ "$full_cut" = no ]; then
      run "noforce -j 1" "$build/quilldex-publish" -k -j 1 board.cfg noforce
      nof_cpu=$cpu nof_wall=$wall
      nof_area=$(per_area "$cpu" "$areas")
      [ "$cut" = yes ] && nof_area="$nof_area(cut)"
      [ -z "$base_noforce" ] && [ "$cut" = no ] && base_noforce=$nof_area
      [ -n "$base_noforce" ] && nof_x=$(ratio "$(per_area "$cpu" "$areas")" "$base_noforce")
    else
      echo "$areas noforce: skipped, the full publish was cut"
    fi
  fi
  if wants jobs; then
    clean_pages
    run "full -j $jobs" "$build/quilldex-publish" -c -j "$jobs" board.cfg
    jobs_x=$(page_ratio "$wall" "$made" "$full_wall" "$full_made")
    [ "$cut" = yes ] && jobs_x="$jobs_x(cut)"
    if [ "$full_cut" = no ] && [ "$cut" = no ]; then
      run "noforce -j $jobs" "$build/quilldex-publish" -k -j "$jobs" board.cfg noforce
      jobs_x="$jobs_x/$(ratio "$wall" "$nof_wall")"
    fi
  fi
  if wants sql; then
    rm -f "$board/pcboard.sql"
    clean_pages
    run "sql -j 1" "$build/quilldex-publish" -c -j 1 board.cfg sql
    sql_wall=$wall sql_made=$made
    sql_x=$(page_ratio "$cpu" "$made" "$full_cpu" "$full_made")
    [ "$cut" = yes ] && sql_x="$sql_x(cut)"
    rm -f "$board/pcboard.sql"
    clean_pages
    run "sql -j $jobs" "$build/quilldex-publish" -c -j "$jobs" board.cfg sql
    sqlj_x=$(page_ratio "$wall" "$made" "$sql_wall" "$sql_made")
    [ "$cut" = yes ] && sqlj_x="$sqlj_x(cut)"
    rm -f "$board/pcboard.sql"
  fi
  if wants loop; then
    cat >"$work/loop.sh" <<EOF
"$build/corvine" board.cfg >/dev/null 2>&1
i=1
while [ "\$i" -le $areas ]; do
  "$build/quilldex" "\$i.dat" >/dev/null 2>&1
  i=\$((i + 1))
done
EOF
    clean_pages
    run "shell loop" sh "$work/loop.sh"
    loop_x=$(page_ratio "$full_cpu" "$full_made" "$cpu" "$made")
    [ "$cut" = yes ] && loop_x="$loop_x(loop cut)"
  fi
  if wants syscalls && command -v strace >/dev/null; then
    clean_pages
    run "full -j 1 under strace" strace -f -c -o "$work/strace" \
      "$build/quilldex-publish" -c -j 1 board.cfg
    calls=$(awk '$NF == "total" { print $(NF - 2) }' "$work/strace")
    sys_area=$(awk -v c="${calls:-0}" -v n="$made" \
      'BEGIN { if (n > 0) printf "%.0f", c / n; else printf "-" }')
    [ "$cut" = yes ] && sys_area="$sys_area(cut)"
  fi
  if wants corvine && command -v valgrind >/dev/null; then
    (cd "$board" && valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
      "$build/corvine" board.cfg >/dev/null 2>&1)
    corvine_ir=$(sed -n 's/^summary: *//p' "$work/cg")
    mkdir -p "$work/bare"
    (cd "$work/bare" && valgrind --tool=callgrind \
      --callgrind-out-file="$work/cg" "$work/bare_files" \
      "$board/DIR.LST" "$board/1.dat" >/dev/null 2>&1)
    bare_ir=$(sed -n 's/^summary: *//p' "$work/cg")
    cmp -s "$work/bare/$areas.dat" "$board/$areas.dat" ||
      echo "$areas corvine: the bare loop wrote other bytes" >&2
    (cd "$work/bare" && valgrind --tool=callgrind \
      --callgrind-out-file="$work/cg" "$work/bare_files" --copy \
      "$board/1.dat" "$areas" >/dev/null 2>&1)
    copy_ir=$(sed -n 's/^summary: *//p' "$work/cg")
    rm -rf "$work/bare"
    cv_x=$(ratio "$corvine_ir" "$bare_ir")
    echo "$areas corvine: $corvine_ir instructions, bare loop: $bare_ir," \
      "copies of 1.dat: $copy_ir"
  fi
  if wants background; then
    # Line 2 of the configuration names tile.gif; corvine writes it into
    # every area file.
    awk 'NR == 2 { printf "tile.gif\r\n"; next } { print }' \
      "$board/board.cfg" >"$work/board.cfg" && mv "$work/board.cfg" "$board/board.cfg"
    rm -rf "$work/web" "$board/tile.gif"
    run "background missing -j $jobs" "$build/quilldex-publish" -c -j "$jobs" \
      -w "$work/web" board.cfg
    miss_wall=$wall miss_cut=$cut
    printf 'GIF89a' >"$board/tile.gif"
    rm -rf "$work/web"
    run "background there -j $jobs" "$build/quilldex-publish" -c -j "$jobs" \
      -w "$work/web" board.cfg
    bg_x=$(ratio "$miss_wall" "$wall")
    [ "$miss_cut" = yes ] && bg_x="$bg_x(cut)"
    rm -rf "$work/web"
  fi
  printf '%8s %6s | %12s %6s | %12s %6s | %11s | %6s %11s | %10s | %8s | %7s | %7s\n' \
    "$areas" "$files" "$full_area" "$full_x" "$nof_area" "$nof_x" "$jobs_x" \
    "$sql_x" "$sqlj_x" "$loop_x" "$sys_area" "$cv_x" "$bg_x" >>"$summary"
  rm -rf "$board"
done

echo
echo "per area: CPU ms (children included) per area made; x first: against"
echo "the first board; -j $jobs/-j 1: wall, full/noforce; sql: CPU against"
echo "full, then wall -j $jobs against -j 1; publish/loop: CPU; syscalls per"
echo "area made; corvine/bare: user-space instructions; miss/bg: wall with"
echo "the background missing against it there"
printf '%8s %6s | %12s %6s | %12s %6s | %11s | %6s %11s | %10s | %8s | %7s | %7s\n' \
  areas files "full ms/area" "x 1st" "nofrc ms/ar" "x 1st" "-jN/-j1" \
  "sql" "sql -jN/1" "pub/loop" "sys/area" "crv/bare" "miss/bg"
cat "$summary"
