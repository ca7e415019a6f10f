#!/usr/bin/env python3
"""Writes a generated board for the site benchmark into FOLDER: DIR.LST with
AREAS areas, their listings in FOLDER/dirs (PCBoard entries with four header
lines, descriptions of 1 to 8 lines of up to 45 characters, code page 437
bytes now and then: accented letters and box lines), FILES files in all,
and prints the total size of the listings' description text (columns 34
on of every entry and continuation line).

    bench/make_site_board.py FOLDER [FILES [AREAS]]   (200000 1822)
"""
import os
import random
import sys

WORDS = ("the a of and to in for with by on file utility program version dos "
         "windows game modem terminal archive shareware registered fast small "
         "new update fix menu editor viewer graphics sound card driver bbs door "
         "ansi ascii art text mail packet reader offline qwk fido nodelist zip "
         "arj lha compression backup disk tool memory manager printer font "
         "screen saver adventure puzzle arcade strategy chess cards database "
         "spreadsheet calendar clock calculator help docs source pascal basic "
         "assembler compiler library network serial fossil protocol zmodem "
         "kermit ymodem xmodem transfer").split()
ACCENTED = [b"Ren\x82", b"caf\x82", b"na\x8bve", b"M\x81ller", b"Fran\x87ois",
            b"Lef\x8avre", b"gar\x87on", b"r\x82sum\x82"]


def description_line(rng):
    words = []
    length = 0
    limit = rng.randint(20, 45)
    while True:
        if rng.random() < 0.01:
            word = rng.choice(ACCENTED)
        else:
            word = rng.choice(WORDS).encode()
        if length + len(word) + (1 if words else 0) > limit:
            break
        words.append(word)
        length += len(word) + (1 if len(words) > 1 else 0)
    line = b" ".join(words)
    if rng.random() < 0.02:
        line = b"\xc4" * rng.randint(5, 20) + b" " + line[:20]
    return line[:1].upper() + line[1:]


def main():
    folder = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    areas = int(sys.argv[3]) if len(sys.argv) > 3 else 1822
    rng = random.Random(1822)
    os.makedirs(os.path.join(folder, "dirs"), exist_ok=True)
    # Files per area: uneven, as boards are, adding up to FILES.
    weights = [rng.random() ** 2 + 0.05 for _ in range(areas)]
    total = sum(weights)
    counts = [int(files * w / total) for w in weights]
    for i in range(files - sum(counts)):
        counts[i % areas] += 1
    description_bytes = 0
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    with open(os.path.join(folder, "DIR.LST"), "wb") as dir_list:
        for area in range(areas):
            name = "DIR%d" % (area + 1)
            dir_list.write(("dirs\\" + name).ljust(60).encode() +
                           ("Generated area %d" % (area + 1)).ljust(36).encode())
            lines = [b"=" * 78, b"  Generated board, area %d" % (area + 1),
                     b"=" * 78, b"Filename         Size  Date      Description"]
            for _ in range(counts[area]):
                stem = "".join(rng.choice(letters) for _ in range(rng.randint(3, 8)))
                entry = (stem + rng.choice([".ZIP", ".ZIP", ".ARJ", ".LZH", ".TXT"])).encode()
                size = int(rng.lognormvariate(11, 1.5)) % 99999999
                date = b"%2d-%02d-%02d" % (rng.randint(1, 12), rng.randint(1, 28),
                                           rng.choice(list(range(85, 100)) + [0, 1]))
                text = [description_line(rng) for _ in range(rng.randint(1, 8))]
                lines.append(entry.ljust(13) + b"%8d" % size + b"  " + date + b"  " + text[0])
                for more in text[1:]:
                    lines.append(b" " * 31 + b"| " + more)
                description_bytes += sum(len(t) for t in text)
            with open(os.path.join(folder, "dirs", name), "wb") as listing:
                listing.write(b"\r\n".join(lines) + b"\r\n")
    print(description_bytes)


if __name__ == "__main__":
    main()
