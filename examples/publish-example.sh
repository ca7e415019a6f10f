#!/bin/sh
# Publishes the example board into a folder of its own (default:
# build/example-site in the source tree), so that the source tree is left as
# it is: copies the board's files there, then runs quilldex-publish on them.
#
#   examples/publish-example.sh [-b BINDIR] [--file-pages] [OUTDIR]
#
# -b names the folder of quilldex-publish, quilldex and corvine (default:
# build/, else PATH). --file-pages gives area 1 a download folder
# (OUTDIR/c/PCB/FILES/COMM, as DIR.LST names it, with C: mapped to OUTDIR/c)
# holding three small archives made with zip (one with a FILE_ID.DIZ, a
# deflated one, a stored one) and publishes with --file-pages, so that the
# site has a page per file; without it the example is published as always.
set -eu

examples=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$examples")

usage="usage: $0 [-b BINDIR] [--file-pages] [OUTDIR]"
bin=''
file_pages=''
while [ $# -gt 0 ]; do
  case $1 in
    -b)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      bin=$(cd "$2" && pwd)
      shift 2 ;;
    --file-pages) file_pages=yes; shift ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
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

# The options of the publish; -c: corvine writes the area files anew from
# the board just copied.
set -- -c -o "$out" -u 437 --title 'Lantern Cove BBS' --new-since newest
[ -z "$bin" ] || set -- -b "$bin" "$@"
if [ -n "$file_pages" ]; then
  comm=$out/c/PCB/FILES/COMM
  mkdir -p "$comm"
  if command -v zip >/dev/null; then
    # Three of area 1's files as small archives, their members dated as the
    # listing dates them and zip's extra fields left out (-X), so that each
    # run makes the same bytes.
    work=$(mktemp -d)
    printf 'HarbourTerm 2.1\r\nANSI/VT102 terminal with ZMODEM,\r\nKermit & a dialing directory.\r\n' >"$work/FILE_ID.DIZ"
    printf 'HarbourTerm 2.1: start HT.EXE, then press Alt-D.\r\n' >"$work/HARBTERM.DOC"
    printf 'NetMail 2 reads the mail of a point. %s\r\n' \
      'Start it in the folder of your mailer.' 'It needs 256 KB.' >"$work/NETMAIL2.DOC"
    printf 'PKTSORT sorts mail packets by echo area.\r\n' >"$work/PKTSORT.DOC"
    touch -t 199310140000 "$work/FILE_ID.DIZ" "$work/HARBTERM.DOC"
    touch -t 199311300000 "$work/NETMAIL2.DOC"
    touch -t 199403020000 "$work/PKTSORT.DOC"
    rm -f "$comm/HARBTERM.ZIP" "$comm/NETMAIL2.ZIP" "$comm/PKTSORT.ZIP"
    (cd "$work" &&
      zip -q -X "$comm/HARBTERM.ZIP" FILE_ID.DIZ HARBTERM.DOC &&
      zip -q -X -9 "$comm/NETMAIL2.ZIP" NETMAIL2.DOC &&
      zip -q -X -0 "$comm/PKTSORT.ZIP" PKTSORT.DOC)
    rm -rf "$work"
  else
    echo "$0: zip not found: area 1's download folder is left empty" >&2
  fi
  set -- "$@" -d "C=$out/c" --file-pages
fi
"$publish" "$@" "$out/board.cfg"
echo "The example board is in $out: open $out/index.htm in a browser."
[ -z "$file_pages" ] || echo "The pages of area 1's files: $out/files/1.htm"
