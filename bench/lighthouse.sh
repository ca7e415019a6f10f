#!/bin/sh
# Lighthouse benchmark of the board pages: a generated board of 200,000
# files in 1,822 areas (bench/make_site_board.py) with the example's
# template, published by quilldex-publish -c -j N as the README's first
# command publishes the example, served over local http
# and measured by Lighthouse (npm lighthouse@12.2.3, installed into the work
# folder for the bench alone, mobile, the default throttling) in headless
# Chromium: index.htm, 1.htm, new.htm and search.htm?q=modem, RUNS times
# each (default 3, taking turns). It prints, per page, the median and the
# range of the four scores (performance, accessibility, best practices,
# SEO) and of what performance is made of (first and largest contentful
# paint, total blocking time, layout shift) and the page's elements.
#
#   bench/lighthouse.sh BUILD_DIR [FILES [AREAS]]
#
# Settings, from the environment: RUNS; BENCH_JOBS (N, default nproc);
# CHROME_PATH (default /usr/bin/chromium); LIGHTHOUSE_NPM, a folder where
# lighthouse is installed already (else it is installed into the work
# folder); KEEP_REPORTS, a folder that gets every run's JSON report. Work
# files go to a temporary folder under $TMPDIR (else /tmp), removed at the
# end. Scores of a shared machine move by several points: read the ranges.
set -eu
build=$(cd "${1:?usage: bench/lighthouse.sh BUILD_DIR [FILES [AREAS]]}" && pwd)
files=${2:-200000}
areas=${3:-1822}
runs=${RUNS:-3}
jobs=${BENCH_JOBS:-$(nproc)}
chrome=${CHROME_PATH:-/usr/bin/chromium}
here=$(cd "$(dirname "$0")" && pwd)
examples=$(dirname "$here")/examples
work=$(mktemp -d "${TMPDIR:-/tmp}/quilldex-lighthouse-XXXXXX")
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

npm_dir=${LIGHTHOUSE_NPM:-$work/npm}
if [ ! -x "$npm_dir/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$npm_dir"
  (cd "$npm_dir" && npm install --no-audit --no-fund --silent lighthouse@12.2.3) \
    >"$work/npm.log" 2>&1 || { tail -n 5 "$work/npm.log"; exit 2; }
fi
lighthouse=$npm_dir/node_modules/.bin/lighthouse

board=$work/board
mkdir -p "$board"
python3 "$here/make_site_board.py" "$board" "$files" "$areas" >/dev/null
cp "$examples/board.cfg" "$examples/quilldex.cfg" "$examples/include.cfg" \
  "$examples/paper.gif" "$board/"
# As the README's first command publishes the example: the new files are
# those of the newest file's last 30 days, not of today's.
(cd "$board" && "$build/quilldex-publish" -b "$build" -c -j "$jobs" -u 437 \
  --title "Lantern Cove BBS" --new-since newest -w "$work/web" board.cfg \
  >"$work/publish.log")

# A free port, then the web root served on it until the end.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/web" \
  >"$work/server.log" 2>&1 &
server=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/1.htm')" \
    2>/dev/null && break
  sleep 0.5
done

pages="index.htm 1.htm new.htm search.htm?q=modem"
echo "board: $files files in $areas areas, the example's template; Lighthouse 12.2.3, mobile, $runs runs a page"
mkdir -p "$work/reports"
run=1
while [ "$run" -le "$runs" ]; do
  for page in $pages; do
    name=$(echo "$page" | tr -c 'A-Za-z0-9.\n' '_')
    CHROME_PATH=$chrome "$lighthouse" "http://127.0.0.1:$port/$page" \
      --quiet --output=json --output-path="$work/reports/$name.$run.json" \
      --only-categories=performance,accessibility,best-practices,seo \
      --chrome-flags="--headless=new --no-sandbox --disable-gpu" \
      >"$work/lighthouse.log" 2>&1 ||
      { echo "lighthouse failed on $page:"; tail -n 5 "$work/lighthouse.log"; }
  done
  run=$((run + 1))
done
[ -n "${KEEP_REPORTS:-}" ] && mkdir -p "$KEEP_REPORTS" && cp "$work/reports/"*.json "$KEEP_REPORTS/"

# Per page: median [lowest-highest] of each figure over the runs.
for page in $pages; do
  name=$(echo "$page" | tr -c 'A-Za-z0-9.\n' '_')
  node -e '
const fs = require("fs");
const [page, ...paths] = process.argv.slice(1);
const reports = paths.filter(fs.existsSync).map(p => JSON.parse(fs.readFileSync(p)));
if (!reports.length) { console.log(page + ": no report"); process.exit(0); }
const figures = [
  ["perf", r => r.categories.performance.score * 100, 0],
  ["a11y", r => r.categories.accessibility.score * 100, 0],
  ["best", r => r.categories["best-practices"].score * 100, 0],
  ["seo", r => r.categories.seo.score * 100, 0],
  ["FCP s", r => r.audits["first-contentful-paint"].numericValue / 1000, 1],
  ["LCP s", r => r.audits["largest-contentful-paint"].numericValue / 1000, 1],
  ["TBT ms", r => r.audits["total-blocking-time"].numericValue, 0],
  ["CLS", r => r.audits["cumulative-layout-shift"].numericValue, 3],
  ["elements", r => r.audits["dom-size"].numericValue, 0],
];
const parts = figures.map(([label, get, places]) => {
  const values = reports.map(get).sort((a, b) => a - b);
  const median = values[Math.floor((values.length - 1) / 2)];
  const f = v => v.toFixed(places);
  return label + " " + f(median) + " [" + f(values[0]) + "-" + f(values[values.length - 1]) + "]";
});
console.log(page + ": " + parts.join(", "));
const failed = new Set();
for (const r of reports) {
  for (const id of ["best-practices", "accessibility", "seo"]) {
    for (const ref of r.categories[id].auditRefs) {
      const audit = r.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 1) failed.add(ref.id);
    }
  }
}
if (failed.size) console.log("  failed audits: " + [...failed].join(" "));
' "$page" $(i=1; while [ "$i" -le "$runs" ]; do echo "$work/reports/$name.$i.json"; i=$((i + 1)); done)
done
