#!/usr/bin/env bash
# --file-pages at scale: the example board with COUNT small ZIP archives
# (made by zip, each with a FILE_ID.DIZ and a text) in area 1's download
# folder. Times the first publish with file pages against sha256sum over
# the same files, then a noforce publish after one new upload, which reads
# that one file alone.
#   [JOBS=N] bench/file_pages.sh [BUILD_DIR] [COUNT]   (-j N, default 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-10000}
command -v zip >/dev/null || { echo "bench/file_pages.sh: needs zip" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -p "$root"/examples/{DIR.LST,board.cfg,quilldex.cfg,include.cfg,paper.gif} "$work/"
mkdir -p "$work/dirs" "$work/c/PCB/FILES/COMM"
cp -p "$root"/examples/dirs/* "$work/dirs/"
folder=$work/c/PCB/FILES/COMM
(
  cd "$folder"
  printf 'A test file\r\nfor the bench\r\n' >FILE_ID.DIZ
  seq 1 200 >READ.ME
  for ((i = 0; i < count; i++)); do
    echo "$i" >>READ.ME
    zip -q "F$i.ZIP" FILE_ID.DIZ READ.ME
  done
  rm FILE_ID.DIZ READ.ME
)
bytes=$(du -sb "$folder" | cut -f1)
echo "file pages bench: $count archives, $bytes bytes"
start=$(date +%s.%N)
(cd "$folder" && sha256sum -- *.ZIP >/dev/null)
sums=$(echo "$(date +%s.%N) - $start" | bc)
publish() { (cd "$work" && "$build/quilldex-publish" -b "$build" -j "${JOBS:-8}" -d "C=$work/c" --file-pages board.cfg "$@"); }
start=$(date +%s.%N)
first=$(publish | grep '^file pages:')
publish_time=$(echo "$(date +%s.%N) - $start" | bc)
echo "sha256sum: $sums s; first publish with file pages: $publish_time s ($first)"
cp "$folder/F0.ZIP" "$folder/NEW.ZIP"
start=$(date +%s.%N)
nightly=$(publish noforce | grep '^file pages:')
nightly_time=$(echo "$(date +%s.%N) - $start" | bc)
echo "noforce after one upload: $nightly_time s ($nightly)"
