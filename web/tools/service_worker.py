#!/usr/bin/env python3
"""Writes the site's service worker: its template with the list of the
site's files and a version made from their contents.

    service_worker.py TEMPLATE OUT SITE_FOLDER FILE...
"""
import hashlib
import json
import os
import sys


def main():
    template, out, site, *files = sys.argv[1:]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(f.read())
    text = open(template, encoding="utf-8").read()
    for mark, value in (("const Files = [];", f"const Files = {json.dumps(files)};"),
                        ("const Version = '';", f"const Version = '{digest.hexdigest()[:16]}';")):
        if mark not in text:
            sys.exit(f"service_worker.py: {template} has no {mark}")
        text = text.replace(mark, value)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
