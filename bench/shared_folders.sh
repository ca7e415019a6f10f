#!/usr/bin/env bash
# --file-pages on a board whose areas share their download folders: AREAS
# areas (the board of bench/make_board.cc, 5 listed files each) spread over
# FOLDERS folders of FILES small ZIP archives (made by zip, as
# bench/file_pages.sh makes them), area N in folder (N-1) % FOLDERS. Times
# the first publish with file pages and says the time per area.
#   [JOBS=N] bench/shared_folders.sh BUILD_DIR [AREAS] [FOLDERS] [FILES]
# (-j N, default 6; 1000 areas, 10 folders, 500 files by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
areas=${2:-1000}
folders=${3:-10}
files=${4:-500}
command -v zip >/dev/null || { echo "bench/shared_folders.sh: needs zip" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quilldex-shared-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/make_board" "$here/make_board.cc"
"$work/make_board" "$work/board" "$areas" 5
# One folder of archives made by zip, copied for the others.
first=$work/c/PCB/FILES/F0
mkdir -p "$first"
(
  cd "$first"
  printf 'A test file\r\nfor the bench\r\n' >FILE_ID.DIZ
  seq 1 50 >READ.ME
  for ((i = 0; i < files; i++)); do
    echo "$i" >>READ.ME
    zip -q "$(printf 'FILE%04d.ZIP' "$i")" FILE_ID.DIZ READ.ME
  done
  rm FILE_ID.DIZ READ.ME
)
for ((f = 1; f < folders; f++)); do cp -rp "$first" "$work/c/PCB/FILES/F$f"; done
# Each record's download folder, bytes 30-59 of DIR.LST.
for ((n = 0; n < areas; n++)); do
  printf '%-30s' "C:\\PCB\\FILES\\F$((n % folders))" |
    dd of="$work/board/DIR.LST" bs=1 seek=$((n * 96 + 30)) conv=notrunc status=none
done
start=$(date +%s.%N)
line=$(cd "$work/board" && "$build/quilldex-publish" -b "$build" -j "${JOBS:-6}" \
  -d "C=$work/c" --file-pages board.cfg | grep '^file pages:')
took=$(echo "$(date +%s.%N) - $start" | bc)
per=$(echo "scale=2; $took * 1000 / $areas" | bc)
echo "shared folders bench: $areas areas, $folders folders of $files files:" \
  "$took s, $per ms per area ($line)"
