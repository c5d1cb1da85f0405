#!/usr/bin/env python3
"""Writes the settings fuzzer's seeds (fuzz/corpus/fuzz_settings_file/*.seed): descriptions of
settings files in the fuzzer's record format (see SettingsText in fuzz_settings_file.cpp), from
the game's own file to many entries in sections with CR LF ends, comments and binary bytes.
Run it again only to change the seeds; the output is the same on every run."""

import os

LF, CRLF, CRCRLF, NONE = 0, 1, 2, 3
HEADER, ENTRY, OPEN_HEADER, RAW, WORD, REPEAT, COMMENT, NUMBER = range(8)


def record(kind, end=LF, parameter=0):
    return bytes([kind | (end << 3) | (parameter << 5)])


def raw(text, end=LF):
    """A line of the given bytes as they are."""
    assert len(text) < 256
    return record(RAW, end) + bytes([len(text)]) + text


def word(text):
    """A word spelt out, not taken from the fuzzer's list."""
    assert len(text) < 0x40
    return bytes([0xC0 + len(text)]) + text


def lines(text):
    """The records of a whole file, one raw line each (the last without a line feed if the text
    has none)."""
    out = b""
    parts = text.split(b"\n")
    for i, part in enumerate(parts):
        last = i == len(parts) - 1
        if last and part == b"":
            break
        if part.endswith(b"\r") and not last:
            out += raw(part[:-1], CRLF)
        else:
            out += raw(part, NONE if last else LF)
    return out


SEEDS = {
    "game.seed": lines(b"[Options]\nControl=1\nLanguage=0\n"),
    "crlf.seed": lines(b"[Options]\r\nLanguage=1\r\nControl=4\r\n"),
    "no-final-newline.seed": lines(b"Language=3"),
    "quirks.seed": lines(b"; comment\n\ntop=1\n[\nbare=2\n[]\nempty=\n[Other]\nLanguage = 1\n"
                         b"x=y=z\nno equals\n[A::B]\nk=v\n"),
    # Sections of entries repeated many times, a duplicate key, numbers, a NUL in a key, a
    # header without its bracket and a last line without line feed.
    "many-lines.seed": (record(HEADER) + word(b"Options")
                        + record(ENTRY) + word(b"Language") + word(b"1")
                        + record(ENTRY, CRLF) + word(b"Control") + word(b"4")
                        + record(REPEAT, LF, 1) + bytes([11])
                        + record(NUMBER) + word(b"Scale") + bytes([0x80, 0, 0, 0])
                        + record(OPEN_HEADER) + word(b"Display")
                        + raw(b"k\x00x=v\x00", CRLF)
                        + record(COMMENT) + word(b"comment")
                        + record(REPEAT, LF, 3) + bytes([9])
                        + record(HEADER) + word(b"A::B")
                        + record(ENTRY, NONE) + word(b"last") + word(b"no line feed")),
}


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "corpus", "fuzz_settings_file")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print("%s: %d bytes" % (os.path.normpath(os.path.join(folder, name)), len(data)))


if __name__ == "__main__":
    main()
