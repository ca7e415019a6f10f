#!/usr/bin/env bash
# Seeds of archive_reading_fuzz, made at fuzz time with the tools at hand,
# so that no archive from elsewhere is kept in the tree:
#   fuzz/make-archive-seeds.sh FOLDER
# zip (deflated with a FILE_ID.DIZ, stored, a ZIP inside a ZIP), tar, tar
# with gzip, bzip2 and xz, and a ZIP whose FILE_ID.DIZ is in PKZIP's
# Shrink method (built byte by byte: no tool of today writes it). A tool
# that is missing leaves its seeds out.
set -euo pipefail
out="$1"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'NEWTOOL 1.0 - a tool\r\nfor the board\r\n' >FILE_ID.DIZ
printf 'read me first\r\n%.0s' {1..20} >README.TXT
if command -v zip >/dev/null; then
  zip -q -X diz.zip FILE_ID.DIZ README.TXT
  zip -q -X -0 stored.zip README.TXT
  zip -q -X nested.zip stored.zip
  cp diz.zip stored.zip nested.zip "$out/"
fi
if command -v tar >/dev/null; then
  tar --format=ustar --blocking-factor=1 -cf "$out/files.tar" FILE_ID.DIZ README.TXT
  command -v gzip >/dev/null && gzip -9 -n -c "$out/files.tar" >"$out/files.tgz"
  command -v bzip2 >/dev/null && bzip2 -9 -c "$out/files.tar" >"$out/files.tar.bz2"
  command -v xz >/dev/null && xz -c "$out/files.tar" >"$out/files.tar.xz"
fi
# A ZIP of one member, FILE_ID.DIZ, in PKZIP's Shrink method (1): "DIZ\r\n"
# as five 9-bit literal codes, packed from the low bit up, CRC-32 b91d2216.
printf 'PK\003\004\012\000\000\000\001\000\000\000\041\030\026\042\035\271\006\000\000\000\005\000\000\000\013\000\000\000FILE_ID.DIZD\222hi\240\000PK\001\002\012\000\012\000\000\000\001\000\000\000\041\030\026\042\035\271\006\000\000\000\005\000\000\000\013\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000FILE_ID.DIZPK\005\006\000\000\000\000\001\000\001\0009\000\000\000\057\000\000\000\000\000' >"$out/shrink.zip"
