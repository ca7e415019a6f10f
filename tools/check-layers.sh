#!/usr/bin/env bash
# The publisher's layers: run/ over site/ over board/ over files/, and
# main.cc over them all. A module may include its own layer and those below
# it, never one above; this lists every include that runs up and fails when
# there is one.
#   tools/check-layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

rank() {
  case $1 in
    files) echo 1 ;; board) echo 2 ;; site) echo 3 ;; run) echo 4 ;;
    *) echo 5 ;;
  esac
}

up=0
while IFS= read -r -d '' file; do
  from=$(basename "$(dirname "$file")")
  while IFS= read -r included; do
    to=${included%%/*}
    if (($(rank "$to") > $(rank "$from"))); then
      echo "$file includes publisher/$included, a layer above its own"
      up=$((up + 1))
    fi
  done < <(sed -n 's|^#include "publisher/\([^"]*\)".*|\1|p' "$file")
done < <(find publisher -mindepth 2 -name '*.cc' -print0 -o -mindepth 2 -name '*.h' -print0)
if ((up)); then
  echo "check-layers: $up includes run up" >&2
  exit 1
fi
echo "check-layers: every include of the publisher runs down"
