#!/bin/sh
# Publishes the example board into a folder of its own (default:
# build/example-site in the source tree), so that the source tree is left as
# it is: copies the board's files there, then runs publish on them.
#
#   examples/publish-example.sh [-b BINDIR] [OUTDIR]
#
# -b names the folder of quilldex and corvine (default: build/, else PATH).
set -eu

examples=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$examples")

bin=''
if [ "${1-}" = -b ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [-b BINDIR] [OUTDIR]" >&2; exit 2; }
  bin=$2
  shift 2
fi
out=${1:-$repo/build/example-site}

mkdir -p "$out/dirs"
out=$(cd "$out" && pwd)
# The paths in board.cfg and DIR.LST count from the folder publish works in.
# -p keeps the files' times, so a later "publish ... noforce" there sees
# them as older than the pages.
cp -p "$examples/DIR.LST" "$examples/board.cfg" "$examples/quilldex.cfg" \
  "$examples/include.cfg" "$examples/index.htm" "$examples/paper.gif" "$out/"
cp -p "$examples"/dirs/DIR* "$out/dirs/"

# -c: corvine writes the area files anew from the board just copied.
if [ -n "$bin" ]; then
  "$repo/publish" -c -b "$bin" -o "$out" "$out/board.cfg"
else
  "$repo/publish" -c -o "$out" "$out/board.cfg"
fi
echo "The example board is in $out: open $out/index.htm in a browser."
