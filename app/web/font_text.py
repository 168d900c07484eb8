#!/usr/bin/env python3
"""Prints every character the game can show: printable ASCII and Latin-1 (numbers, names and
typed text), and every other character written in the game's sources and item tables."""
import pathlib
import sys

chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
for root in sys.argv[1:]:
    for path in sorted(pathlib.Path(root).rglob('*')):
        if path.suffix in {'.cpp', '.hpp', '.tsv', '.txt', '.xml', '.json'} and path.is_file():
            chars |= {c for c in path.read_text(encoding='utf-8', errors='ignore') if ord(c) >= 0x80}
chars -= {c for c in chars if c.isspace() and c != ' '}
sys.stdout.write(''.join(sorted(chars)))
