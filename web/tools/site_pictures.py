#!/usr/bin/env python3
"""The site's pictures, drawn by the content tool: the first screen, which
goes into index.html itself, and the web app's icon (the main menu on a
square of black). The first screen is the first intro screen's cells as
the tool draws them (its HTML drawing of the screen: each cell's character
and colours) with the glyphs of the VGA font they use, for the page to
paint before the reader's module has come (first_screen.js), and its rows
as text for the text layer over it; the cells, drawn in the font, must
give the tool's PNG of the screen pixel for pixel. Also puts the page's
style and its first scripts inline in index.html (the one that sizes the
screen, the first screen's, the one that draws the screen after it), so
that the first screen needs nothing but the page to be shown.

    site_pictures.py TOOL MANIFEST CP437_TABLE.cpp FONT.h TEMPLATE INDEX_OUT
                     ICON_OUT WEB_MANIFEST_OUT --style CSS... --fit-script JS...
                     --first-script JS --script JS...

The web app manifest names the magazine as its manifest titles it. The
tool's PNGs are 24-bit; the icon is the same pixels in a palette of the
colours they use (four bits a pixel), a third of the size.
"""
import argparse
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

Cols, Rows = 80, 25


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"site_pictures.py: {path} is not a PNG file")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2 or body[12] != 0:
                sys.exit(f"site_pictures.py: {path}: not 8-bit RGB without interlace")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, above = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - 3] if i >= 3 else 0
            b = above[i]
            c = above[i - 3] if i >= 3 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + b) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(row[3 * x:3 * x + 3]) for x in range(width)])
        above = row
    return width, height, rows


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def deflate(data):
    """data compressed for a PNG: by zopfli, some 12% smaller than zlib at its best."""
    tool = shutil.which("zopfli")
    if not tool:
        sys.exit("site_pictures.py: no zopfli on the PATH (install the zopfli package)")
    with tempfile.NamedTemporaryFile() as f:
        f.write(data)
        f.flush()
        return subprocess.run([tool, "--zlib", "-c", f.name], check=True, stdout=subprocess.PIPE).stdout


def palette_png(width, height, rows):
    """The same pixels as a PNG of four bits a pixel and a palette."""
    palette = sorted({p for row in rows for p in row})
    if len(palette) > 16:
        sys.exit("site_pictures.py: a picture of more than 16 colours")
    index = {p: i for i, p in enumerate(palette)}
    raw = bytearray()
    for row in rows:
        raw.append(0)
        line = [index[p] for p in row] + [0]
        raw.extend((line[x] << 4) | line[x + 1] for x in range(0, width, 2))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)) +
            chunk(b"PLTE", b"".join(bytes(p) for p in palette)) + chunk(b"IDAT", deflate(bytes(raw))) +
            chunk(b"IEND", b""))


def without_comments(text, css):
    """The style or script without its comments (whole-line // comments of
    a script; /* */ comments of a style), which the first screen would wait
    for on a slow line."""
    if css:
        return re.sub(r"/\*.*?\*/\n?", "", text, flags=re.S)
    return "".join(line for line in text.splitlines(keepends=True) if not line.lstrip().startswith("//"))


Vga = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def hex_table(source, name, size):
    """The numbers of the C++ table name[...] in source (comments left out)."""
    text = re.sub(r"//.*", "", open(source, encoding="utf-8").read())
    body = text[text.index(name):]
    body = body[body.index("{") + 1:body.index("};")]
    numbers = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]+)", body)]
    if len(numbers) != size:
        sys.exit(f"site_pictures.py: {source}: {len(numbers)} numbers in {name}, not {size}")
    return numbers


def screen_cells(page, unicode):
    """The 2000 cells (byte, attribute) of the tool's HTML drawing of a screen."""
    byte = {}
    for b, u in enumerate(unicode):
        byte.setdefault(u, b)
    byte[0x20] = 0x20
    markup = page[page.index('<pre class="screen">') + len('<pre class="screen">'):page.index("</pre>")]
    cells = []
    for m in re.finditer(r'<span class="([^"]*)">(.*?)</span>', markup, re.S):
        classes = m.group(1).split()
        colour = lambda kind: int(next(c for c in classes if re.fullmatch(kind + r"[0-9]+", c))[1:])
        attr = colour("b") * 16 + colour("f") + (0x80 if "k" in classes else 0)
        cells += [(byte[ord(ch)], attr) for ch in html.unescape(m.group(2)) if ch != "\n"]
    if len(cells) != 2000:
        sys.exit(f"site_pictures.py: {len(cells)} cells in the tool's drawing of the first screen, not 2000")
    return cells


def drawn(cells, font):
    """The cells as the VGA draws them: rows of (r, g, b), 720 x 400."""
    rows = []
    for y in range(400):
        row = []
        for x in range(720):
            ch, attr = cells[(y // 16) * 80 + x // 9]
            bits, col = font[ch * 16 + y % 16], x % 9
            on = bits & (0x80 >> col) if col < 8 else (0xC0 <= ch <= 0xDF and bits & 1)
            c = Vga[attr & 15] if on else Vga[(attr >> 4) & 7]
            row.append((c >> 16, (c >> 8) & 0xFF, c & 0xFF))
        rows.append(row)
    return rows


def first_intro(manifest):
    """The manifest's first intro screen, as a path."""
    for line in open(manifest, encoding="utf-8"):
        words = line.split()
        if len(words) >= 2 and words[0] == "intro":
            return os.path.join(os.path.dirname(manifest), words[1])
    sys.exit(f"site_pictures.py: {manifest} names no intro screen")


def magazine_title(manifest):
    for line in open(manifest, encoding="utf-8"):
        words = line.split(None, 1)
        if len(words) == 2 and words[0] == "title":
            return json.loads(words[1])
    sys.exit(f"site_pictures.py: {manifest} has no title")


def run(tool, *args):
    done = subprocess.run([tool, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit(f"site_pictures.py: {tool} {' '.join(args)} failed:\n{done.stderr.decode(errors='replace')}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser()
    for name in ("tool", "manifest", "cp437", "font", "template", "index_out", "icon_out", "web_manifest_out"):
        parser.add_argument(name)
    parser.add_argument("--style", nargs="+", default=[])
    parser.add_argument("--fit-script", nargs="+", default=[])
    parser.add_argument("--first-script", required=True)
    parser.add_argument("--script", nargs="+", default=[])
    a = parser.parse_args()

    unicode = hex_table(a.cp437, "Cp437ToUnicode[256]", 256)
    font = hex_table(a.font, "VgaFont8x16[256][16]", 4096)
    with tempfile.TemporaryDirectory() as pictures:
        run(a.tool, "export", "--png", pictures, "--manifest", a.manifest)
        _, _, first_picture = read_png(os.path.join(pictures, "intro-1.png"))
        width, height, menu = read_png(os.path.join(pictures, "main-menu.png"))
        drawing = os.path.join(pictures, "first.html")
        run(a.tool, "show", "--html", drawing, "--manifest", a.manifest, first_intro(a.manifest))
        cells = screen_cells(open(drawing, encoding="utf-8").read(), unicode)
    if drawn(cells, font) != first_picture:
        sys.exit("site_pictures.py: the first screen's cells, drawn in the font, are not the tool's picture of it")
    used = sorted({ch for ch, _ in cells})
    first_script = open(a.first_script, encoding="utf-8").read()
    for mark, value in (("const Cells = '';", "".join(f"{ch:02x}{attr:02x}" for ch, attr in cells)),
                        ("const Glyphs = '';", "".join(f"{ch:02x}" + bytes(font[ch * 16:ch * 16 + 16]).hex() for ch in used))):
        if mark not in first_script:
            sys.exit(f"site_pictures.py: {a.first_script} has no {mark}")
        first_script = first_script.replace(mark, mark[:-3] + f"'{value}';")
    text = run(a.tool, "show", "--text", "--manifest", a.manifest, first_intro(a.manifest)).decode("utf-8")
    lines = (text.split("\n") + [""] * Rows)[:Rows]
    rows = "".join(f"<div>{html.escape(line.ljust(Cols)[:Cols])}</div>" for line in lines)

    # The icon: the main menu in the middle of a black square.
    side = max(width, height)
    top = (side - height) // 2
    black = (0, 0, 0)
    square = [[black] * side for _ in range(top)] + \
        [[black] * ((side - width) // 2) + row + [black] * (side - width - (side - width) // 2) for row in menu] + \
        [[black] * side for _ in range(side - height - top)]
    with open(a.icon_out, "wb") as f:
        f.write(palette_png(side, side, square))

    title = magazine_title(a.manifest)
    web_manifest = {
        "name": title, "short_name": title.split()[0], "start_url": "./", "scope": "./", "display": "standalone",
        "background_color": "#000000", "theme_color": "#000000",
        "icons": [{"src": os.path.basename(a.icon_out), "sizes": f"{side}x{side}", "type": "image/png", "purpose": "any"}],
    }
    with open(a.web_manifest_out, "w", encoding="utf-8") as f:
        json.dump(web_manifest, f, indent=1)
        f.write("\n")

    page = open(a.template, encoding="utf-8").read()
    read = lambda files, css: "".join(without_comments(open(f, encoding="utf-8").read(), css) for f in files)
    style, script, fit_script = read(a.style, True), read(a.script, False), read(a.fit_script, False)
    for mark, what in (("<!-- style -->", f"<style>\n{style}</style>"), ("<!-- first screen -->", f"<script>\n{without_comments(first_script, False)}</script>"),
                       ("<!-- rows -->", rows),
                       ("<!-- fit script -->", f"<script>\n{fit_script}</script>"), ("<!-- script -->", f"<script>\n{script}</script>")):
        if mark not in page:
            sys.exit(f"site_pictures.py: {a.template} has no {mark}")
        page = page.replace(mark, what)
    with open(a.index_out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
