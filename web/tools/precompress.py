#!/usr/bin/env python3
"""Puts a .gz and a .br beside every file of the site, for static servers
that serve them as they are (nginx's gzip_static and brotli_static, and
the like): the .gz made by zopfli (smaller than gzip -9 by some 4%, and
read by every gzip reader), the .br by brotli at its best. PNG pictures
are left as they are: compressed already. Each is written only when it
is older than its file.

    precompress.py SITE_FOLDER STAMP
"""
import os
import shutil
import subprocess
import sys

import brotli

# Compressed already: a .gz or .br of these would only be larger.
Packed = (".png",)


def zopfli(path):
    tool = shutil.which("zopfli")
    if not tool:
        sys.exit("precompress.py: no zopfli on the PATH (install the zopfli package)")
    return subprocess.run([tool, "-c", "--gzip", path], check=True, stdout=subprocess.PIPE).stdout


def main():
    site, stamp = sys.argv[1:3]
    for folder, _, names in os.walk(site):
        for name in names:
            if name.endswith((".gz", ".br")):
                continue
            path = os.path.join(folder, name)
            for suffix in (".gz", ".br"):
                packed = path + suffix
                if name.endswith(Packed):
                    if os.path.exists(packed):
                        os.remove(packed)
                    continue
                if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                    continue
                if suffix == ".gz":
                    data = zopfli(path)
                else:
                    with open(path, "rb") as f:
                        data = brotli.compress(f.read(), quality=11)
                with open(packed + ".part", "wb") as f:
                    f.write(data)
                os.replace(packed + ".part", packed)
    with open(stamp, "w") as f:
        f.write("precompressed\n")


if __name__ == "__main__":
    main()
