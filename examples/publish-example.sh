#!/bin/sh
# Publishes the example board into a folder of its own (default:
# build/example-site in the source tree), so that the source tree is left as
# it is: copies the board's files there, then runs quilldex-publish on them.
#
#   examples/publish-example.sh [-b BINDIR] [OUTDIR]
#
# -b names the folder of quilldex-publish, quilldex and corvine (default:
# build/, else PATH).
set -eu

examples=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$examples")

bin=''
if [ "${1-}" = -b ]; then
  [ $# -ge 2 ] || { echo "usage: $0 [-b BINDIR] [OUTDIR]" >&2; exit 2; }
  bin=$(cd "$2" && pwd)
  shift 2
fi
out=${1:-$repo/build/example-site}

if [ -n "$bin" ]; then
  publish=$bin/quilldex-publish
elif [ -x "$repo/build/quilldex-publish" ]; then
  publish=$repo/build/quilldex-publish
  bin=$repo/build
else
  publish=$(command -v quilldex-publish) ||
    { echo "$0: quilldex-publish not found (build it, or give -b)" >&2; exit 2; }
fi

mkdir -p "$out/dirs"
out=$(cd "$out" && pwd)
# The paths in board.cfg and DIR.LST count from the folder publish works in.
# -p keeps the files' times, so a later "quilldex-publish ... noforce" there
# sees them as older than the pages.
cp -p "$examples/DIR.LST" "$examples/board.cfg" "$examples/quilldex.cfg" \
  "$examples/include.cfg" "$examples/paper.gif" "$out/"
cp -p "$examples"/dirs/DIR* "$out/dirs/"

# -c: corvine writes the area files anew from the board just copied.
if [ -n "$bin" ]; then
  "$publish" -c -b "$bin" -o "$out" -u 437 --title 'Lantern Cove BBS' --new-since newest "$out/board.cfg"
else
  "$publish" -c -o "$out" -u 437 --title 'Lantern Cove BBS' --new-since newest "$out/board.cfg"
fi
echo "The example board is in $out: open $out/index.htm in a browser."
