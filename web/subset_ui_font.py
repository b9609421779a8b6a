#!/usr/bin/python3
"""Cuts the UI font down to the characters the game can show, for the page's download.

Usage: subset_ui_font.py FONT OUTPUT [FOLDER...]. Keeps printable ASCII, Latin-1, the common
punctuation (dashes, quotes, ellipsis), the euro and minus signs, U+FFFD (what the UI draws for a character
the font lacks) and every other character found in the files of the FOLDERs (the scenes, the
templates and the code's texts), so a text a level designer adds is covered by the next build.
Outlines and metrics are kept as they are; hinting, which stb_truetype does not read, is dropped.
Needs Debian's fonttools (its Python module lives with the system's python3).
"""
import json
import pathlib
import re
import sys

from fontTools import subset

BASE_RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC),
               (0x2212, 0x2212), (0xFFFD, 0xFFFD)]
CODE_SUFFIXES = {'.cpp', '.h'}
ESCAPE = re.compile(r'\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})')


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)


def characters_of(path):
    text = path.read_text('utf-8', errors='ignore')
    if path.suffix == '.json':
        # A scene's text may spell a character as an escape ("\u266b" is a note).
        try:
            text = ''.join(strings_of(json.loads(text)))
        except ValueError:
            pass
    chars = {ord(c) for c in text}
    if path.suffix in CODE_SUFFIXES:
        chars.update(int(a or b, 16) for a, b in ESCAPE.findall(text))
    return {c for c in chars if c > 0x7E}


def characters_in(folders):
    found = set()
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob('*')):
            if (path.suffix == '.json' or path.suffix in CODE_SUFFIXES) and path.is_file():
                found |= characters_of(path)
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    font, output, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    unicodes = {c for low, high in BASE_RANGES for c in range(low, high + 1)} | characters_in(folders)
    options = subset.Options()
    options.hinting = False
    options.notdef_outline = True  # a glyph index nobody mapped still draws a box, never nothing
    options.drop_tables += ['MATH', 'FFTM']
    options.recalc_timestamp = False  # the same font in gives the same bytes out
    with subset.load_font(font, options) as source:
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(unicodes))
        subsetter.subset(source)
        subset.save_font(source, output, options)


if __name__ == '__main__':
    main()
