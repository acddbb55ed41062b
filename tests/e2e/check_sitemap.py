#!/usr/bin/python3
"""Checks a sitemap file against the run database it was written from: every kept row of
SitemapInfo (in its order) is one <url> with the same address, last-modified time, interval
and priority, and no value carries a blank at either end. Usage: check_sitemap.py SITEMAP.xml
RUN.mdb. The database keeps each text value with one blank appended. Prints what differs and exits 1, or prints the count of addresses."""

import sqlite3
import sys
import xml.etree.ElementTree as ET

NS = "{http://www.sitemaps.org/schemas/sitemap/0.9}"


def main():
    sitemap, database = sys.argv[1], sys.argv[2]
    problems = []
    written = []
    for url in ET.parse(sitemap).getroot().iter(NS + "url"):
        values = {}
        for field in ("loc", "lastmod", "changefreq", "priority"):
            node = url.find(NS + field)
            text = node.text if node is not None and node.text is not None else ""
            if text != text.strip():
                problems.append("%s of %s has a blank: %r" % (field, values.get("loc"), text))
            values[field] = text.strip()
        written.append(values)
    rows = sqlite3.connect(database).execute(
        "SELECT INFO_URL, INFO_LastTime, INFO_Freq, INFO_Weight FROM SitemapInfo WHERE INFO_Del = 0"
        " ORDER BY INFO_Order, INFO_Index").fetchall()
    # The database keeps each text with one appended blank; a second one is a blank gained.
    for row in rows:
        for value in row:
            if not value.endswith(" ") or value.endswith("  ") or value != value.lstrip():
                problems.append("stored value %r is not the text and one blank" % value)
    rows = [[value.strip() for value in row] for row in rows]
    stored = [{"loc": u, "lastmod": t, "changefreq": f.lower(), "priority": w} for u, t, f, w in rows]
    for v in stored + written:
        v["priority"] = "%.1f" % float(v["priority"]) if v["priority"] else ""
    if len(stored) != len(written):
        problems.append("%d rows kept, %d addresses written" % (len(stored), len(written)))
    for s, w in zip(stored, written):
        if s != w:
            problems.append("row %s written as %s" % (s, w))
    for p in problems[:20]:
        print(p)
    if problems:
        sys.exit(1)
    print("%d addresses match the run's rows" % len(written))


main()
