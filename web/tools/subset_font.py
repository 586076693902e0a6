#!/usr/bin/env python3
"""The page's font: DejaVu Sans Mono cut down to the characters a DOS screen
can show (every CP437 byte, read from the console's own table) and the
page's own lines, as WOFF2.

    subset_font.py FONT.ttf CP437_TABLE.cpp OUT.woff2
"""
import re
import sys

from fontTools import subset


def cp437_characters(table_source):
    text = open(table_source, encoding="utf-8").read()
    body = text[text.index("Cp437ToUnicode[256]"):]
    body = body[body.index("{") + 1:body.index("};")]
    codes = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]{4,6})", re.sub(r"//.*", "", body))]
    if len(codes) != 256:
        sys.exit(f"{table_source}: {len(codes)} entries in the CP437 table, not 256")
    return set(codes)


def main():
    font, table, out = sys.argv[1:4]
    # Printable ASCII for the page's lines, the ellipsis and dashes they may use.
    wanted = cp437_characters(table) | set(range(0x20, 0x7F)) | {0x2026, 0x2013, 0x2014, 0x00A0}
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = []  # a terminal draws one glyph a cell
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # the copyright and licence stay
    options.hinting = False
    options.notdef_outline = True
    f = subset.load_font(font, options)
    s = subset.Subsetter(options)
    s.populate(unicodes=sorted(wanted))
    s.subset(f)
    subset.save_font(f, out, options)


if __name__ == "__main__":
    main()
