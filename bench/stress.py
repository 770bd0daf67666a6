#!/usr/bin/env python3
"""Writes the stress inputs of the benchmark: programs a user can write (valid Pascal, or
close to it) that pile many records or names onto one name, one ending or one table.

Each input is made at a size n and at 2n, so that the ratio of their times shows how
the cost grows. bench/run lists them beside the ordinary programs of generate.py.

    stress.py --out DIR [--only NAME,...] [--scale F]
writes DIR/<input>_<size>.pas (and include files) and prints one line per file:
    name size lines bytes options path
"""

import argparse
import os
import sys

USES_PER_LINE = 126  # `i ` 126 times: 252 columns of the 255 a line holds


def uses_line(word, count):
    return " " + " ".join([word] * count)


def same_locals(n):
    """One routine whose VAR part declares `i` over and over, then a body that uses it
    126 times a line: every use is looked up among tens of thousands of records of the
    same name. n is the number of lines."""
    decl = (n - 6) // 2
    body = n - 6 - decl
    lines = ["program SameLocals;", "procedure P;", "var"]
    lines += ["  " + ", ".join(["i"] * 60) + ": integer;"] * decl
    lines += ["begin"] + [uses_line("i", USES_PER_LINE) + ";"] * body + ["end;", "begin end."]
    return {"": lines}


def nested_parameters(n):
    """Nested routines, each with a parameter `i` (the scope stack holds 20, the
    procedure table 299 headings), and an innermost body that uses `i` 60 times a line.
    n is the number of lines: half headings, half body."""
    headings = (n - 4) // 2
    body = n - 4 - headings
    lines = ["program Nested;"]
    lines += ["procedure P%d(i: integer);" % k for k in range(1, headings + 1)]
    lines += ["begin"] + [uses_line("i", 60) + ";"] * body + ["end;", "begin end."]
    return {"": lines}


def shared_ending(n):
    """298 routines whose three-letter names end in Z, and body lines of 124 one-letter
    words `z`: every word ends where all the routine names end."""
    names = []
    for a in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        for b in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
            names.append(a + b + "Z")
    names = names[:298]
    lines = ["program Ending;", "var z: integer;"]
    for name in names:
        lines += ["procedure %s;" % name, "begin", "end;"]
    body = n - len(lines) - 2
    lines += ["begin"] + [uses_line("z", 124)] * body + ["end."]
    return {"": lines}


def headings_past_table(n):
    """A heading on every other line, far past the procedure table's 299 entries, each
    routine with parameters and a body that calls earlier routines."""
    lines = ["program Many;"]
    k = 0
    while len(lines) < n - 1:
        k += 1
        calls = " ".join("Q%d(a);" % j for j in range(max(1, k - 8), k))
        lines.append("procedure Q%d(a: integer; var b: integer);" % k)
        lines.append("begin b := a; %s end;" % calls)
    lines = lines[:n - 1] + ["begin end."]
    return {"": lines}


def forward_chain(n):
    """299 forward declarations of one name, then lines that call it: every call is a
    call of each of the 299 entries."""
    lines = ["program Forward;"]
    lines += ["procedure P(a: integer); forward;"] * 299
    body = n - len(lines) - 2
    lines += ["begin"] + ["  P(1); P(2); x := 3;"] * body + ["end."]
    return {"": lines}


def many_includes(n):
    """A main file that is nothing but include directives, each file two lines long."""
    files = {}
    count = (n - 2) // 3
    lines = ["program Incl;"]
    for k in range(count):
        name = "inc%d.inc" % (k % 50)
        lines.append("{$I %s}" % name)
    lines.append("begin end.")
    for k in range(min(count, 50)):
        files["inc%d.inc" % k] = ["procedure R%d; begin end;" % k, "  { an include file }"]
    files[""] = lines
    return files


# name, sizes (n, 2n) in lines, option sets, maker
INPUTS = [
    ("samelocals", (1006, 2006), [["--variables"], ["--flow"]], same_locals),
    ("samelocals_big", (16006, 32006), [["--variables"]], same_locals),
    ("nested", (4006, 8006), [["--variables"]], nested_parameters),
    ("ending", (8302, 16602), [[]], shared_ending),
    ("headings", (8000, 16000), [[], ["--flow", "--variables"]], headings_past_table),
    ("forward", (4000, 8000), [[]], forward_chain),
    ("includes", (8000, 16000), [[], ["--flow", "--variables"]], many_includes),
]


def write(out, name, size, maker):
    """Writes one input; returns the main file's path and the number of lines and of
    bytes listed (an include file's as often as it is included)."""
    files = maker(size)
    base = "%s_%d" % (name, size)
    main = os.path.join(out, base + ".pas")
    for file_name, lines in files.items():
        path = main if file_name == "" else os.path.join(out, file_name)
        with open(path, "w", newline="", encoding="ascii") as f:
            f.write("".join(line + "\r\n" for line in lines))
    lines = size = 0
    for line in files[""]:
        lines += 1
        size += len(line) + 2
        if line.startswith("{$I "):
            included = files[line[4:-1]]
            lines += len(included)
            size += sum(len(l) + 2 for l in included)
    return main, lines, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="directory for the files")
    parser.add_argument("--only", help="comma-separated input names")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    only = set(args.only.split(",")) if args.only else None
    for name, sizes, option_sets, maker in INPUTS:
        if only and name not in only:
            continue
        for size in sizes:
            path, lines, total = write(args.out, name, size, maker)
            for options in option_sets:
                print("%s %d %d %d %s %s" % (name, size, lines, total, ",".join(options) or "-",
                                             path))


if __name__ == "__main__":
    sys.exit(main())
