#!/usr/bin/python3
"""Prints every link of a PDF, one a line: the page it stands on, the page it leads to
(0 for none) and the words inside its rectangle, as qpdf reads the annotations and
pdftotext places the words. Usage: pdf_links.py FILE.pdf"""
import html
import json
import re
import subprocess
import sys

pdf = sys.argv[1]
data = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=pages", "--json-key=qpdf", pdf],
                                 check=True, capture_output=True, text=True).stdout)
objects = data["qpdf"][1]
pages = [page["object"] for page in data["pages"]]


def value(item):
    """An object's value, through an indirect reference."""
    if isinstance(item, str) and item.endswith(" R"):
        return objects.get("obj:" + item, {}).get("value")
    return item


# Each page's words with their boxes, in points from the page's top left.
bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
words = []
for page in re.findall(r"<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">(.*?)</page>", bbox, re.S):
    height = float(page[1])
    found = []
    for match in re.finditer(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>',
                             page[2]):
        x0, y0, x1, y1 = (float(v) for v in match.groups()[:4])
        found.append(((x0 + x1) / 2, height - (y0 + y1) / 2, html.unescape(match.group(5))))
    words.append(found)

for index, page in enumerate(pages):
    annotations = value(value(page).get("/Annots")) or []
    for annotation in annotations:
        annotation = value(annotation)
        if not annotation or annotation.get("/Subtype") != "/Link":
            continue
        left, bottom, right, top = annotation["/Rect"]
        dest = value(annotation.get("/Dest"))
        target = pages.index(dest[0]) + 1 if dest and dest[0] in pages else 0
        inside = [w for x, y, w in words[index] if left <= x <= right and bottom <= y <= top]
        print(index + 1, target, " ".join(inside))
