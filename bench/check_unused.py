#!/usr/bin/env python3
"""Checks a book's report of routines never called (--unused) against the code fpc made.

    bench/check_unused.py REPORT JSON SOURCE_DIR ASM_DIR [SAMPLE] [SEED]

REPORT is the book's listing as text (--text=FILE with --unused), JSON its JSON index
(--json, the routines with their files and places), SOURCE_DIR the folder the book's
paths are from, ASM_DIR the assembler listings of the same program compiled by fpc with
-al -s (each unit's NAME.s).

Which routines fpc can judge: a routine with a body, no method that is virtual, dynamic,
abstract, an override or a message handler (their calls go through the class's table),
not inline (its calls are its body copied in place), not nested in another routine and
not generic; and fpc compiled it (the listing defines its symbol: UNIT_$$_NAME, or
UNIT$_$TYPE_$__$$_NAME for a method, each overload with its parameters after a '$').
Such a routine is never called when no listing refers to any symbol of its name (its
overloads with it: the report takes overloads together) other than where it is defined
and from the tables of classes (VMT_, RTTI_, INIT_). Precision: of the judged routines
the report lists as never called, the part that fpc's code never calls; recall: of the
judged routines fpc's code never calls, the part the report lists; then recall again
without the routines the book calls only in text fpc did not compile for its target (a
unit it made no listing for, a line inside a conditional directive). Prints them, and a
sample of the disagreements for a look by hand.
"""
import collections
import json
import os
import random
import re
import sys

SYMBOL = re.compile(r"[A-Za-z_][\w$]*")
TABLE = re.compile(r"^(VMT_|RTTI_|INIT_|\$VMT|\$RTTI|\$INIT)")
UNIT = re.compile(r"^\s*(?:unit|program|library)\s+([\w.]+)", re.I | re.M)
NOT_JUDGED = re.compile(r"\b(virtual|dynamic|abstract|override|message|inline|generic)\b", re.I)


def read_asm(asm_dir):
    """The symbols the listings define, and those they refer to outside class tables."""
    defined, referred = set(), set()
    for name in sorted(os.listdir(asm_dir)):
        if not name.endswith(".s"):
            continue
        table = False
        with open(os.path.join(asm_dir, name), encoding="latin1") as f:
            for line in f:
                if line.startswith("#"):
                    continue
                stripped = line.strip()
                if stripped.endswith(":") and not stripped.startswith("."):
                    label = stripped[:-1]
                    defined.add(label)
                    if not label.startswith(".L"):
                        table = TABLE.match(label) is not None
                    continue
                if stripped.startswith((".globl", ".type", ".size", ".section", ".balign", ".file")):
                    continue
                if table:
                    continue
                for token in SYMBOL.findall(stripped):
                    if "$" in token:
                        referred.add(token)
    return defined, referred


def heading_text(source, path, line):
    """The heading that starts at `line`, to the end of its directives."""
    with open(os.path.join(source, path), "rb") as f:
        lines = f.read().decode("latin1").split("\n")
    text = " ".join(lines[line - 1:line + 3])
    return re.sub(r"\{[^}]*\}|\(\*.*?\*\)|//[^\n]*", " ", text)


def compiled_at(source, path, line, compiled, cache={}):
    """Whether fpc compiled the text at `line` of `path`: it made a listing for its unit
    and the line stands outside every conditional directive's branches."""
    if path not in cache:
        with open(os.path.join(source, path), "rb") as f:
            text = f.read().decode("latin1")
        m = UNIT.search(re.sub(r"\{[^$][^}]*\}|\(\*.*?\*\)|//[^\n]*", " ", text, flags=re.S))
        depth, depths = 0, []
        for row in text.split("\n"):
            depths.append(depth)
            for d in re.findall(r"\{\$(ifdef|ifndef|ifopt|if|endif|ifend)\b", row, re.I):
                depth = depth + 1 if d.lower() in ("ifdef", "ifndef", "ifopt", "if") else max(0, depth - 1)
        cache[path] = (m.group(1).lower() if m else "", depths)
    unit, depths = cache[path]
    return unit in compiled and 0 < line <= len(depths) and depths[line - 1] == 0


def main():
    report, index, source, asm_dir = sys.argv[1:5]
    sample = int(sys.argv[5]) if len(sys.argv) > 5 else 20
    seed = int(sys.argv[6]) if len(sys.argv) > 6 else 1
    with open(index, encoding="utf-8") as f:
        model = json.load(f)
    files, types = model["files"], model["types"]
    base = os.path.dirname(os.path.abspath(index))

    def listed(file_id):
        while files[file_id]["includedFrom"] is not None:
            file_id = files[file_id]["includedFrom"]
        return file_id

    def relative(file_id):
        return os.path.relpath(os.path.normpath(os.path.join(base, files[file_id]["path"])), source)

    # The report's routines never called, by the name it gives them.
    never = set()
    with open(report, encoding="utf-8", errors="replace") as f:
        text = f.read()
    part = text[text.find("Routines Never Called"):]
    part = part[:part.find("Entry points")] if "Entry points" in part else part
    for line in part.split("\n"):
        m = re.match(r"\s*([A-Z_][\w.$]*)\s+\d+\s*$", line)
        if m and "." in m.group(1):
            never.add(m.group(1))

    defined, referred = read_asm(asm_dir)
    referred_prefixes = collections.defaultdict(set)
    for symbol in referred:
        referred_prefixes[symbol.split("$", 1)[0] if "_$$_" not in symbol else symbol].add(symbol)

    # Overload sets: (unit, owner, name) -> the routines of that set.
    sets = collections.defaultdict(list)
    for routine in model["routines"]:
        if routine["body"] is None or routine["outer"] is not None or "external" in routine["flags"]:
            continue
        unit = (files[listed(routine["body"]["file"])]["name"] or "").upper()
        owner = types[routine["owner"]]["name"].upper() if routine["owner"] is not None else ""
        name = routine["name"].rsplit(".", 1)[-1].upper()
        sets[(unit, owner, name)].append(routine)

    judged = {}
    for (unit, owner, name), routines in sets.items():
        if any(set(r["flags"]) & {"override", "abstract"} for r in routines):
            continue
        if any(NOT_JUDGED.search(heading_text(source, relative(p["file"]), p["line"]))
               for r in routines for p in (r["prototype"], r["body"]) if p is not None):
            continue
        if "." in owner:
            continue  # a nested type: mangled otherwise
        prefix = ("%s$_$%s_$__$$_%s" % (unit, owner, name)) if owner else ("%s_$$_%s" % (unit, name))
        symbols = [s for s in defined if s == prefix or s.startswith(prefix + "$")]
        if not symbols:
            continue  # not compiled, or mangled in a way not read here
        called = any(s in referred for s in symbols)
        report_name = "%s.%s%s" % (unit, owner + "." if owner else "", name)
        judged[report_name] = not called

    listed_never = {n for n in judged if n in never}
    truly_never = {n for n, unused in judged.items() if unused}
    both = listed_never & truly_never
    print("%d overload sets judged; fpc's code calls %d of them never, the report lists %d" %
          (len(judged), len(truly_never), len(listed_never)))
    if listed_never:
        print("precision %.3f (%d of %d)" % (len(both) / len(listed_never), len(both), len(listed_never)))
    if truly_never:
        print("recall    %.3f (%d of %d)" % (len(both) / len(truly_never), len(both), len(truly_never)))
    # fpc compiles one target's code: a call that the book's text holds only where fpc did
    # not compile it (a file it made no listing for, a branch of a conditional directive)
    # is a call all the same. The routines the book calls only there are taken out of the
    # routines never called, and recall is told again without them.
    missed = truly_never - listed_never
    elsewhere = set()
    calls = collections.defaultdict(list)
    for call in model["calls"]:
        calls[call["callee"]].append(call)
    ids = collections.defaultdict(list)
    for key, routines in sets.items():
        unit, owner, name = key
        ids["%s.%s%s" % (unit, owner + "." if owner else "", name)] = [model["routines"].index(r) for r in routines]
    compiled = {n[:-2].lower() for n in os.listdir(asm_dir) if n.endswith(".s")}
    for name in missed:
        members = set(ids[name])
        sites = [c for i in members for c in calls[i] if c["caller"] not in members]
        if sites and all(not compiled_at(source, relative(c["file"]), c["line"], compiled) for c in sites):
            elsewhere.add(name)
    if truly_never:
        base = truly_never - elsewhere
        print("%d of them the book calls only in code fpc did not compile for this target; without them" %
              len(elsewhere))
        print("recall    %.3f (%d of %d)" % (len(both) / len(base), len(both), len(base)))
    rng = random.Random(seed)
    for title, names in (("listed, but fpc's code calls it", sorted(listed_never - truly_never)),
                         ("never called, but not listed", sorted(missed - elsewhere))):
        print("%s: %d" % (title, len(names)))
        for name in rng.sample(names, min(sample, len(names))):
            print("  " + name)


if __name__ == "__main__":
    main()
