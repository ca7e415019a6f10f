#!/usr/bin/env bash
# Seeds of archive_reading_fuzz, made at fuzz time with the tools at hand,
# so that no archive from elsewhere is kept in the tree:
#   fuzz/make-archive-seeds.sh FOLDER
# zip (deflated with a FILE_ID.DIZ, stored, a ZIP inside a ZIP), tar, tar
# with gzip, bzip2 and xz, 7z and ISO 9660 (bsdtar), and, built byte by
# byte by python3 (no tool of today writes them, or none Debian has
# everywhere), a ZIP whose FILE_ID.DIZ is in PKZIP's Shrink method, an LZH
# of stored members, a CAB of one uncompressed folder and a stored RAR 4. A
# tool that is missing leaves its seeds out.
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
# 7z and ISO 9660 by libarchive's own writer, when bsdtar is there.
if command -v bsdtar >/dev/null; then
  bsdtar --format 7zip -cf "$out/files.7z" FILE_ID.DIZ README.TXT
  bsdtar --format iso9660 -cf "$out/files.iso" FILE_ID.DIZ README.TXT
fi
# LZH (-lh0-, stored, a level 0 header), CAB (one uncompressed folder) and
# RAR (version 4, stored) of the same two files, written byte by byte.
python3 - "$out" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
files = [(n, open(n, "rb").read()) for n in ("FILE_ID.DIZ", "README.TXT")]
dos_time, dos_date = (12 << 11) | (30 << 5), ((1994 - 1980) << 9) | (3 << 5) | 2

def crc16(data):  # CRC-16 of LHA: polynomial 0xA001, reflected
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc

lzh = b""
for name, data in files:
    body = (b"-lh0-" + struct.pack("<IIHHBBB", len(data), len(data), dos_time,
                                   dos_date, 0x20, 0, len(name)) +
            name.encode() + struct.pack("<H", crc16(data)))
    lzh += bytes([len(body), sum(body) & 0xFF]) + body + data
open(out + "/files.lzh", "wb").write(lzh + b"\0")

entries = b""
at = 0
for name, data in files:
    entries += struct.pack("<IIHHHH", len(data), at, 0, dos_date, dos_time,
                           0x20) + name.encode() + b"\0"
    at += len(data)
data = b"".join(d for _, d in files)
first_data = 36 + 8 + len(entries)
block = struct.pack("<IHH", 0, len(data), len(data)) + data
cab = (b"MSCF" + struct.pack("<IIIIIBBHHHHH", 0, first_data + len(block), 0,
                             44, 0, 3, 1, 1, len(files), 0, 0, 0) +
       struct.pack("<IHH", first_data, 1, 0) + entries + block)
open(out + "/files.cab", "wb").write(cab)

def rar_block(kind, flags, rest):
    head = struct.pack("<BHH", kind, flags, 7 + len(rest)) + rest
    return struct.pack("<H", zlib.crc32(head) & 0xFFFF) + head

rar = b"Rar!\x1a\x07\x00" + rar_block(0x73, 0, b"\0" * 6)
for name, data in files:
    rest = (struct.pack("<IIBIIBBHI", len(data), len(data), 0,
                        zlib.crc32(data), (dos_date << 16) | dos_time, 20,
                        0x30, len(name), 0x20) + name.encode())
    rar += rar_block(0x74, 0x8000, rest) + data
rar += rar_block(0x7B, 0x4000, b"")
open(out + "/files.rar", "wb").write(rar)
PY
