#!/usr/bin/env python3
"""Writes the settings fuzzer's seed of many lines (fuzz/corpus/fuzz_settings_file/many-lines.ini):
a few thousand entries in sections, with duplicates, long lines, CR LF line ends, comments, lines
without "=" and binary bytes, under the 64 KiB that CI lets the fuzzer's inputs grow to.
Run it again only to change the seed; the output is the same on every run."""

import os
import random

LIMIT = 64 * 1024


def main():
    rnd = random.Random(15)
    sections = ["Options", "Display", "", "A::B", "Other", "Options "]
    out = bytearray()
    n = 0
    while True:
        if n % 60 == 0:
            name = rnd.choice(sections + ["S%d" % (n // 60)])
            out += b"[" + name.encode() + (b"]" if rnd.random() < 0.9 else b"") + b"\n"
        kind = rnd.random()
        if kind < 0.05:
            line = b"; comment " + str(n).encode()
        elif kind < 0.08:
            line = b""
        elif kind < 0.10:
            line = b"no equals sign here"
        elif kind < 0.20:
            line = rnd.choice([b"Language", b"Control", b"Scale", b"Language "]) + b"=" + str(rnd.randrange(-3, 300)).encode()
        elif kind < 0.22:
            line = bytes(rnd.randrange(1, 256) for _ in range(rnd.randrange(1, 40)))
            line = line.replace(b"\n", b"")
        elif kind < 0.23:
            line = b"k\x00" + str(n).encode() + b"=v\x00"
        else:
            line = b"Key%d=%s" % (n % 700, b"v" * rnd.randrange(0, 12))
        end = b"\r\n" if rnd.random() < 0.1 else b"\n"
        entry = line + end
        if len(out) + len(entry) > LIMIT - 4200:
            break
        out += entry
        n += 1
    # Two long lines near the end, one an entry and one a header.
    out += b"Long=" + b"x" * 3000 + b"\r\n"
    out += b"[" + b"y" * 1000 + b"]\n"
    out += b"last=no line feed"
    assert len(out) <= LIMIT
    path = os.path.join(os.path.dirname(__file__), "..", "corpus", "fuzz_settings_file", "many-lines.ini")
    with open(path, "wb") as f:
        f.write(out)
    print("%s: %d bytes, %d lines" % (os.path.normpath(path), len(out), out.count(b"\n")))


if __name__ == "__main__":
    main()
