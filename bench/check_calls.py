#!/usr/bin/env python3
"""Checks the cross-unit links of a book's site against what fpc itself resolved.

    bench/check_calls.py SITE_DIR SOURCE_DIR ASM_DIR [SAMPLE] [SEED]

SITE_DIR is corvex's --html-dir of the book, or the JSON index (--json, a name ending in
.json) of the printed book, whose calls between files are those its page references and
reports show; SOURCE_DIR the folder its paths are from,
ASM_DIR the assembler listings of the same program compiled by fpc with -al -s (each
unit's NAME.s, the source lines as "# [LINE] text" before their code). Each link (or call) from one
file into another names a routine (its heading at the line the link leads to) of a unit;
fpc's code for the calling line calls it by its mangled name: UNIT_$$_NAME for a
routine, UNIT$_$TYPE_$__$$_NAME for a method. A link is right when the calling line's
code calls the routine it leads to, wrong when that code calls a routine of the same
name in another unit (or another type's method of that name) and not the one it leads
to, inlined when that routine is declared inline and its own body calls a routine of
its name (fpc's code then shows the inner call), and undecided when the line's code calls
no routine of that name directly (inlined, virtual, a procedure variable). Prints the
counts over a random sample of the links.
"""
import collections
import html
import os
import random
import re
import sys

HEADING = re.compile(r"^\s*(?:class\s+)?(?:procedure|function|constructor|destructor|operator)\s+([\w.]+)", re.I)
UNIT = re.compile(r"^\s*(?:unit|program|library)\s+([\w.]+)", re.I | re.M)
LINE = re.compile(r'<span class="l[^"]*" id="L(\d+)">(.*?)</span>')
LINK = re.compile(r'<a href="([^"#]+)#L(\d+)">([^<]*)</a>')


def unit_of(path, cache={}):
    if path not in cache:
        with open(path, "rb") as f:
            text = f.read().decode("latin1")
        text = re.sub(r"\{[^}]*\}|\(\*.*?\*\)|//[^\n]*", " ", text, flags=re.S)
        m = UNIT.search(text)
        cache[path] = m.group(1).upper() if m else os.path.splitext(os.path.basename(path))[0].upper()
    return cache[path]


def calls_by_line(asm):
    """(source file base name, line) -> the symbols the code of that line calls."""
    found = collections.defaultdict(list)
    current, line = None, None
    with open(asm, encoding="latin1") as f:
        for text in f:
            if text.startswith("# ["):
                tag = text[3:text.index("]")]
                if tag.isdigit():
                    line = int(tag)
                else:
                    current, line = os.path.basename(tag).lower(), None
            elif line is not None and "\tcall\t" in text and current:
                found[(current, line)].append(text.split("\tcall\t", 1)[1].strip())
    return found


def inlined_through(path, line, routine):
    """Whether the routine whose body heading stands at `line` of `path` is declared
    inline and its body calls a routine of its own name: fpc's code for a call of it is
    then the inner call (TFPObjectList.Add inlined is a call of TFPList.Add)."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin1").split("\n")
    declared = re.compile(r"^\s*(?:class\s+)?(?:procedure|function|constructor|destructor)\s+%s\b.*\binline\b"
                          % re.escape(routine), re.I)
    if not any(declared.match(text) for text in lines):
        return False
    body = []
    for text in lines[line:line + 60]:
        if HEADING.match(text):
            break
        body.append(text)
    return re.search(r"\b%s\s*\(" % re.escape(routine), "\n".join(body), re.I) is not None


def site_links(site):
    """The links of the site from one file into another."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        index = f.read()
    pages = dict(re.findall(r'<li><a href="([^"#]+)">([^<]+)</a>', index))
    links = []
    for page, path in pages.items():
        with open(os.path.join(site, page), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, body in LINE.findall(text):
            for href, target, name in LINK.findall(body):
                if href in pages and pages[href] != path:
                    links.append((html.unescape(path), int(line), name, html.unescape(pages[href]), int(target)))
    return links


def model_links(index, source):
    """The calls of a JSON index (--json) from one listed file into another: the
    printed book's page references and reports read the same calls."""
    import json
    with open(index, encoding="utf-8") as f:
        model = json.load(f)
    files = model["files"]
    base = os.path.dirname(os.path.abspath(index))

    def listed(file_id):
        while files[file_id]["includedFrom"] is not None:
            file_id = files[file_id]["includedFrom"]
        return file_id

    def relative(file_id):
        return os.path.relpath(os.path.normpath(os.path.join(base, files[file_id]["path"])), source)

    links = []
    for call in model["calls"]:
        routine = model["routines"][call["callee"]]
        target = routine["body"] or routine["prototype"]
        if target is None or listed(call["file"]) == listed(target["file"]):
            continue
        links.append((relative(call["file"]), call["line"], routine["name"].rsplit(".", 1)[-1],
                      relative(target["file"]), target["line"]))
    return links


def main():
    site, source, asm_dir = sys.argv[1:4]
    sample = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    links = model_links(site, source) if site.endswith(".json") else site_links(site)
    random.Random(seed).shuffle(links)
    asm_cache = {}
    counts = collections.Counter()
    wrong = []
    checked = 0
    for path, line, name, target_path, target_line in links:
        if checked >= sample:
            break
        caller_unit = unit_of(os.path.join(source, path)).lower()
        asm = os.path.join(asm_dir, caller_unit + ".s")
        if not os.path.exists(asm):
            counts["no listing"] += 1
            continue
        if asm not in asm_cache:
            asm_cache[asm] = calls_by_line(asm)
        with open(os.path.join(source, target_path), "rb") as f:
            heading = f.read().decode("latin1").split("\n")[target_line - 1]
        m = HEADING.match(heading)
        if not m:
            counts["no heading"] += 1
            continue
        qualified = m.group(1).upper()
        unit = unit_of(os.path.join(source, target_path))
        if "." in qualified:
            owner, routine = qualified.rsplit(".", 1)
            fragment = "%s$_$%s_$__$$_%s" % (unit, owner.replace(".", "_$_"), routine)
        else:
            routine = qualified
            fragment = "%s_$$_%s" % (unit, routine)
        symbols = asm_cache[asm].get((os.path.basename(path).lower(), line), [])
        same_name = [s for s in symbols if re.search(r"(_\$\$_|\$_\$)%s(\$|$)" % re.escape(routine), s)]
        checked += 1
        if any(s == fragment or s.startswith(fragment + "$") for s in symbols):
            counts["right"] += 1
        elif same_name and inlined_through(os.path.join(source, target_path), target_line, routine):
            counts["inlined"] += 1
        elif same_name:
            counts["wrong"] += 1
            wrong.append("%s:%d %s -> %s:%d (%s) but fpc calls %s" % (path, line, name, target_path, target_line,
                                                                     fragment, same_name[0]))
        else:
            counts["undecided"] += 1
    decided = counts["right"] + counts["wrong"]
    print("%d links (calls) from one file into another; %d sampled (seed %d)" % (len(links), checked, seed))
    for key in ("right", "wrong", "inlined", "undecided", "no listing", "no heading"):
        print("  %-10s %d" % (key, counts[key]))
    if decided:
        print("right among the decided: %.1f%% of %d" % (100.0 * counts["right"] / decided, decided))
    for line in wrong[:20]:
        print("  wrong: " + line)


if __name__ == "__main__":
    main()
