#!/usr/bin/env python3
"""The site's pictures, drawn by the content tool: the first screen, which
goes into index.html itself (the first intro screen as the tool draws it,
and its rows as text for the text layer over it), and the web app's icon
(the main menu on a square of black). Also puts the page's style and its
first scripts inline in index.html (the one that sizes the screen before
the first screen's picture, the one that draws the screen after it), so
that the first screen needs nothing but the page to be shown.

    site_pictures.py TOOL MANIFEST TEMPLATE INDEX_OUT ICON_OUT WEB_MANIFEST_OUT
                     --style CSS... --fit-script JS... --script JS...

The web app manifest names the magazine as its manifest titles it.

The tool's PNGs are 24-bit; the site's are the same pixels in a palette
of the colours they use (four bits a pixel), a third of the size.
"""
import argparse
import base64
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
    for name in ("tool", "manifest", "template", "index_out", "icon_out", "web_manifest_out"):
        parser.add_argument(name)
    parser.add_argument("--style", nargs="+", default=[])
    parser.add_argument("--fit-script", nargs="+", default=[])
    parser.add_argument("--script", nargs="+", default=[])
    a = parser.parse_args()

    with tempfile.TemporaryDirectory() as pictures:
        run(a.tool, "export", "--png", pictures, "--manifest", a.manifest)
        first = palette_png(*read_png(os.path.join(pictures, "intro-1.png")))
        width, height, menu = read_png(os.path.join(pictures, "main-menu.png"))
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
    picture = f'<img id="first-screen" alt="" elementtiming="first-screen" src="data:image/png;base64,{base64.b64encode(first).decode()}">'
    for mark, what in (("<!-- style -->", f"<style>\n{style}</style>"), ("<!-- first screen -->", picture),
                       ("<!-- rows -->", rows),
                       ("<!-- fit script -->", f"<script>\n{fit_script}</script>"), ("<!-- script -->", f"<script>\n{script}</script>")):
        if mark not in page:
            sys.exit(f"site_pictures.py: {a.template} has no {mark}")
        page = page.replace(mark, what)
    with open(a.index_out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
