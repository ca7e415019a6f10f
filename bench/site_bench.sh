#!/bin/sh
# Site benchmark: a generated board of 200,000 files in 1,822 areas
# (bench/make_site_board.py), published with quilldex-publish -c -j N with
# the search and with --no-search, seven times each, taking turns; then the
# search in headless Chromium. It prints
#  - the publish's wall time (the whole run, from its start to its end) and
#    its board pages phase (from the last area line to the summary line)
#    with and without the search; the search's share of the publish is the
#    difference of the whole runs over the run with the search (medians),
#    as the search data is made while the areas run; a file is added to
#    one listing before each pair, so that each publish makes new search
#    data (a board unchanged since the last publish finds its data live
#    and does not write it again);
#  - the search pieces: files and bytes, against the listings' description
#    text; the publisher's peak memory; the bytes one upload makes new;
#  - Pagefind (installed from npm into the work folder, for the bench
#    only) indexing the same files: its time, files and bytes;
#  - per query, ours and Pagefind's side by side in headless Chromium
#    (bench/search_bench.mjs, with playwright-core from npm): bytes and
#    requests before the first results, and the time to them on the
#    desktop and on an emulated phone (5 Mbit/s, 150 ms, CPU 4x slower).
# Without npm's packages the bench says so and measures ours alone.
#
#   bench/site_bench.sh BUILD_DIR [FILES [AREAS]]
#
# N is the number of cores (nproc), or BENCH_JOBS. Work files go to a
# temporary folder under $TMPDIR (else /tmp), removed at the end.
set -eu
build=$(cd "${1:?usage: bench/site_bench.sh BUILD_DIR [FILES [AREAS]]}" && pwd)
files=${2:-200000}
areas=${3:-1822}
jobs=${BENCH_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
examples=$(dirname "$here")/examples
work=$(mktemp -d "${TMPDIR:-/tmp}/quilldex-site-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
board=$work/board
mkdir -p "$board"
description_bytes=$(python3 "$here/make_site_board.py" "$board" "$files" "$areas")
cp "$examples/board.cfg" "$examples/quilldex.cfg" "$examples/include.cfg" \
  "$examples/paper.gif" "$board/"

# publish_timed LOG ARGS...: the publish with every line of its output
# stamped with the time (ns) it came, by a reader fast enough to keep up,
# between a line "start" and a line "end".
publish_timed() {
  log=$1
  shift
  (echo start
    cd "$board" && "$build/quilldex-publish" -b "$build" -c -j "$jobs" "$@" board.cfg
    echo end) |
    python3 -u -c 'import sys, time
for line in sys.stdin:
    sys.stdout.write("%d %s" % (time.time_ns(), line))' >"$log"
}
# phase LOG: "TOTAL_MS PHASE_MS": the whole run and its board pages (last
# area line to the summary line).
phase() {
  awk '$2 == "start" { first = $1 }
       $2 ~ /^[0-9]+\.dat:$/ { area = $1 }
       $3 == "areas:" { pages = $1 }
       $2 == "end" { last = $1 }
       END { printf "%d %d\n", (last - first) / 1e6, (pages - area) / 1e6 }' "$1"
}
start=$(date +%s%N)
: >"$work/with" ; : >"$work/without"
for run in 1 2 3 4 5 6 7; do
  # A night's upload before each pair of publishes: the search data is new
  # each time, as on a board in use, and not the one already live.
  printf 'UPLOAD%d.ZIP     1024   1-03-27  Uploaded before run %d\r\n' "$run" "$run" \
    >>"$board/dirs/DIR1"
  publish_timed "$work/log" -w "$work/web"
  phase "$work/log" >>"$work/with"
  publish_timed "$work/log" --no-search -w "$work/web-plain"
  phase "$work/log" >>"$work/without"
done
echo "board: $files files in $areas areas, published with -j $jobs, 7 runs each way"
median() { sort -n | sed -n 4p; }
with_total=$(cut -d' ' -f1 "$work/with" | median)
without_total=$(cut -d' ' -f1 "$work/without" | median)
with_pages=$(cut -d' ' -f2 "$work/with" | median)
without_pages=$(cut -d' ' -f2 "$work/without" | median)
echo "publish: ${with_total} ms with the search, ${without_total} ms without; board pages ${with_pages} ms with the search, ${without_pages} ms without"
awk -v a="$with_total" -v b="$without_total" \
  'BEGIN { printf "search share of the publish: %.1f %%\n", 100 * (a - b) / a }'
# The search pieces the live page loads: its directory and what that names.
live_pieces() {
  dir=$(grep -o 'search-[0-9a-f]*\.js' "$1/search.htm" | head -n 1)
  { echo "$dir"
    grep -o '"[0-9a-f]\{16\}"' "$1/$dir" | tr -d '"' | sed 's/.*/search-&.js/'
  } | sort -u
}
live_pieces "$work/web" >"$work/pieces"
pieces=$(wc -l <"$work/pieces")
data_bytes=$(cd "$work/web" && xargs cat <"$work/pieces" | wc -c)
awk -v d="$data_bytes" -v t="$description_bytes" -v n="$pieces" \
  'BEGIN { printf "search data %d bytes in %d files, description text %d bytes: %.3f times\n", d, n, t, d / t }'

# Peak memory of a publish with the search, and one upload: the bytes of
# the pieces it makes new against all the pieces the page loads.
printf 'UPLOAD8.ZIP      2048   1-04-27  One more upload\r\n' >>"$board/dirs/DIR900"
(cd "$board" && /usr/bin/time -v "$build/quilldex-publish" -b "$build" -c -j "$jobs" \
  -w "$work/web" board.cfg >/dev/null 2>"$work/time")
echo "publisher peak memory: $(awk '/Maximum resident/ { printf "%.1f MiB", $6 / 1024 }' "$work/time")"
live_pieces "$work/web" >"$work/pieces-after"
new_bytes=$(cd "$work/web" && comm -13 "$work/pieces" "$work/pieces-after" | xargs cat | wc -c)
all_bytes=$(cd "$work/web" && xargs cat <"$work/pieces-after" | wc -c)
awk -v n="$new_bytes" -v a="$all_bytes" -v c="$(comm -13 "$work/pieces" "$work/pieces-after" | wc -l)" \
  'BEGIN { printf "one upload: %d new pieces, %d of %d bytes new (%.2f %%)\n", c, n, a, 100 * n / a }'

# Pagefind and playwright-core from npm into the work folder, for the bench
# alone: neither is ever a dependency of the programs.
modules=$work/npm/node_modules
pagefind=-
mkdir -p "$work/npm"
if (cd "$work/npm" && npm install --no-audit --no-fund --silent pagefind playwright-core \
    >"$work/npm.log" 2>&1); then
  start_pf=$(date +%s%N)
  pf_files=$(node "$here/pagefind_index.mjs" "$board" "$work/pf" "$modules")
  pf_ms=$(( ($(date +%s%N) - start_pf) / 1000000 ))
  cp "$work/pf/pagefind.htm" "$work/web/"
  pagefind=$work/pf/pagefind
  echo "pagefind $(node -p "require('$modules/pagefind/package.json').version"): $pf_files records indexed in $pf_ms ms," \
    "$(find "$pagefind" -type f | wc -l) files, $(du -sb "$pagefind" | cut -f1) bytes"
else
  echo "npm install of pagefind and playwright-core failed (see below): our search alone, no browser timings"
  tail -n 5 "$work/npm.log"
fi

# The first results in Chromium, ours and Pagefind's side by side.
if [ -d "$modules/playwright-core" ]; then
  name=$(sed -n 5p "$board/dirs/DIR1" | cut -c1-12 | tr -d ' ')
  node "$here/search_bench.mjs" "$work/web" "$pagefind" "$modules" \
    a modem 'zmodem terminal' "$name" rene qqqzzz
fi
echo "benchmark took $(( ($(date +%s%N) - start) / 1000000000 )) s"
