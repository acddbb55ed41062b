#!/usr/bin/python3
"""Writes the walkthroughs' site: a few hundred linked pages with non-ASCII titles, some
links that redirect and one that leads nowhere (404). Usage: site.py FOLDER REDIRECTS
(REDIRECTS gets one "from to" line per redirect, for the server's configuration)."""

import os
import sys

PAGES = 300
TITLES = ["Café über Straße", "Ελληνικά νέα", "Новости сайта", "日本語のページ", "Crème brûlée"]


def main():
    folder, redirects = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.join(folder, "pages"), exist_ok=True)
    moved = []
    for n in range(PAGES):
        links = [(n * 7 + k) % PAGES for k in (1, 2, 3)]
        anchors = "".join('<a href="/pages/p%d.html">page %d</a> ' % (m, m) for m in links)
        if n % 50 == 0:
            moved.append(n)
            anchors += '<a href="/old/p%d.html">moved %d</a> ' % (n, n)
        if n == 7:
            anchors += '<a href="/missing.html">gone</a>'
        body = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>%s %d</title></head><body>%s</body></html>' % (
            TITLES[n % len(TITLES)], n, anchors)
        with open(os.path.join(folder, "pages", "p%d.html" % n), "w", encoding="utf-8") as f:
            f.write(body)
    index = "".join('<a href="/pages/p%d.html">%d</a> ' % (m, m) for m in range(0, PAGES, 10))
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html><html><head><meta charset="utf-8"><title>Startseite – Übersicht</title></head>'
                '<body>%s</body></html>' % index)
    with open(redirects, "w") as f:
        for n in moved:
            f.write("/old/p%d.html /pages/p%d.html\n" % (n, n))


main()
