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
#  - the size of the search data against the listings' description text;
#  - per query, the time from the data loaded to its first results shown,
#    from the page's own performance marks (search-data-loaded,
#    search-results-shown), best and median of five loads.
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
data=$work/web/$(grep -o 'search-[0-9a-f]*\.js' "$work/web/search.htm" | head -n 1)
data_bytes=$(wc -c <"$data")
awk -v d="$data_bytes" -v t="$description_bytes" \
  'BEGIN { printf "search data %d bytes, description text %d bytes: %.3f times\n", d, t, d / t }'

# The first results in Chromium: a page that loads search.htm?q=WORDS in a
# frame and reads the frame's performance marks once it has loaded. Real
# time: no virtual time budget, which would stop performance.now().
cat >"$work/web/timing.htm" <<'HTML'
<html><body><pre id="out"></pre><script>
var query = decodeURIComponent(location.search.slice(3));
var frame = document.createElement('iframe');
frame.onload = function () {
  var marks = frame.contentWindow.performance;
  var loaded = marks.getEntriesByName('search-data-loaded')[0];
  var shown = marks.getEntriesByName('search-results-shown')[0];
  var status = frame.contentDocument.getElementById('status').textContent;
  document.getElementById('out').textContent = query + '\t' +
      (shown.startTime - loaded.startTime).toFixed(1) + '\t' +
      loaded.startTime.toFixed(0) + '\t' + status;
};
frame.src = 'search.htm?q=' + encodeURIComponent(query);
document.body.appendChild(frame);
</script></body></html>
HTML
flags="--headless --disable-gpu --no-first-run --allow-file-access-from-files"
[ "$(id -u)" = 0 ] && flags="$flags --no-sandbox"
echo "first results after the data loaded (ms), best and median of 5 loads; when the data had loaded (ms after the page started); status:"
for query in modem 'zmodem terminal' rene a qqqzzz; do
  : >"$work/q"
  for load in 1 2 3 4 5; do
    # shellcheck disable=SC2086
    chromium $flags --user-data-dir="$work/profile" --dump-dom \
      "file://$work/web/timing.htm?q=$(printf %s "$query" | sed 's/ /%20/g')" 2>/dev/null |
      sed -n 's/.*<pre id="out">\([^<]*\)<\/pre>.*/\1/p' | cut -f2- >>"$work/q"
  done
  sort -n "$work/q" >"$work/q.sorted"
  best=$(sed -n 1p "$work/q.sorted" | cut -f1)
  middle=$(sed -n 3p "$work/q.sorted" | cut -f1)
  loaded=$(sed -n 3p "$work/q.sorted" | cut -f2)
  status=$(sed -n 1p "$work/q.sorted" | cut -f3)
  echo "  \"$query\": best $best, median $middle; data loaded at $loaded; $status"
done
echo "benchmark took $(( ($(date +%s%N) - start) / 1000000000 )) s"
