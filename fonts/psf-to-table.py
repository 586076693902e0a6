#!/usr/bin/env python3
"""Writes fonts/vga_8x16.h from the VGA console fonts of Debian's
console-setup-linux package: the 256 glyphs of CP437 in CP437 order.

    python3 fonts/psf-to-table.py /usr/share/consolefonts > fonts/vga_8x16.h

Each CP437 byte takes the glyph that FullGreek-VGA16 draws for its Unicode
character (dos/cp437.cpp): that font keeps the VGA's double box lines, the
shades and the half blocks. The four Latin letters it lacks (å Å ì ò) come
from Uni2-VGA16, cut from the same VGA font; the two arrows 0x10 and 0x11 are
drawn with the triangles U+25B6 and U+25C0, the fonts having no U+25BA and
U+25C4. Run once; the build uses the table and needs neither the package
nor this script.
"""
import gzip
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = ["FullGreek-VGA16.psf.gz", "Uni2-VGA16.psf.gz"]
STAND_INS = {0x25BA: 0x25B6, 0x25C4: 0x25C0}


def load(path):
    """(glyphs, unicode -> glyph index) of a PSF 1 or PSF 2 font with a Unicode table."""
    d = gzip.open(path).read()
    uni = {}
    if d[:2] == b"\x36\x04":
        mode, height = d[2], d[3]
        count = 512 if mode & 1 else 256
        assert height == 16 and mode & 2, path
        glyphs = [d[4 + i * 16 : 4 + (i + 1) * 16] for i in range(count)]
        pos = 4 + count * 16
        for g in range(count):
            while True:
                (u,) = struct.unpack_from("<H", d, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u != 0xFFFE:
                    uni.setdefault(u, g)
        return glyphs, uni
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", d, 0)
    assert magic == 0x864AB572 and flags & 1 and (width, height, size) == (8, 16, 16), path
    glyphs = [d[header + i * 16 : header + (i + 1) * 16] for i in range(count)]
    pos = header + count * size
    for g in range(count):
        end = d.index(b"\xff", pos)
        for ch in d[pos:end].split(b"\xfe")[0].decode("utf-8"):
            uni.setdefault(ord(ch), g)
        pos = end + 1
    return glyphs, uni


def cp437():
    src = open(os.path.join(HERE, "..", "dos", "cp437.cpp")).read()
    table = src[src.index("{") : src.index("};")]
    values = [int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]{4})", table)]
    assert len(values) == 256
    return values


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    fonts = [load(os.path.join(folder, f)) for f in FONTS]
    rows = []
    for byte, u in enumerate(cp437()):
        u = STAND_INS.get(u, u)
        for glyphs, uni in fonts:
            if u in uni:
                rows.append(glyphs[uni[u]])
                break
        else:
            sys.exit("no glyph for CP437 0x%02X (U+%04X)" % (byte, u))
    print("// The VGA text font, 8 x 16 pixels, in CP437 order: for each byte its 16")
    print("// rows from the top, the leftmost pixel in the highest bit. Made by")
    print("// fonts/psf-to-table.py from Debian's console-setup-linux; fonts/README.md")
    print("// tells the source and fonts/LICENSE the terms.")
    print("#pragma once")
    print("#include <cstdint>")
    print()
    print("inline constexpr int VgaGlyphWidth = 8;")
    print("inline constexpr int VgaGlyphHeight = 16;")
    print()
    print("inline constexpr std::uint8_t VgaFont8x16[256][16] = {")
    for byte, g in enumerate(rows):
        print("    {" + ", ".join("0x%02X" % b for b in g) + "},  // %02X" % byte)
    print("};")


main()
