#!/usr/bin/env python3
"""Puts a .gz and a .br beside every file of the site, for static servers
that serve them as they are (nginx's gzip_static and brotli_static, and
the like). Each is written only when it is older than its file.

    precompress.py SITE_FOLDER STAMP
"""
import gzip
import os
import sys

import brotli


def main():
    site, stamp = sys.argv[1:3]
    for folder, _, names in os.walk(site):
        for name in names:
            if name.endswith((".gz", ".br")):
                continue
            path = os.path.join(folder, name)
            data = None
            for suffix, squeeze in ((".gz", lambda d: gzip.compress(d, 9, mtime=0)),
                                    (".br", lambda d: brotli.compress(d, quality=11))):
                packed = path + suffix
                if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
                    continue
                if data is None:
                    data = open(path, "rb").read()
                with open(packed + ".part", "wb") as f:
                    f.write(squeeze(data))
                os.replace(packed + ".part", packed)
    with open(stamp, "w") as f:
        f.write("precompressed\n")


if __name__ == "__main__":
    main()
