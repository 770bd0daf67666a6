"""The book of Free Pascal's compiler (Debian's fpc-source): corvex's HTML site, printer
listing, PDF and one HTML page of it, beside GNU Global (`gtags` with its pygments
parser, which reads Pascal, then `htags`) on the same files, paired round by round.

Used by bench/run (its table and targets); `python3 bench/book.py CORVEX [RUNS]` runs
it alone.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

COMPILER = "/usr/share/fpcsrc/3.2.2/compiler"
PATHS = ["-u", "-Fu", ".", "-Fu", "x86", "-Fu", "i386", "-Fu", "systems"]


def available():
    return os.path.isfile(os.path.join(COMPILER, "pp.pas")) and shutil.which("gtags") and shutil.which("htags")


def _wall(argv, cwd):
    start = time.perf_counter()
    subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def _peak(argv, cwd):
    with tempfile.NamedTemporaryFile("r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + argv, cwd=cwd,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True)
        return int(out.read().split()[-1]) / 1024


def _book_files(binary, work):
    """The files of the book, as the site's index names them, copied into `work` for
    GNU Global (which writes its database beside the sources)."""
    site = os.path.join(work, "site")
    subprocess.run([binary, "-b"] + PATHS + ["--html-dir=" + site, "pp.pas"], cwd=COMPILER,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        names = [line.split('">', 1)[1].split("</a>")[0] for line in f if line.startswith('<li><a href="')
                 and "#L" not in line]
    tree = os.path.join(work, "tree")
    for name in names:
        os.makedirs(os.path.join(tree, os.path.dirname(name)), exist_ok=True)
        shutil.copy(os.path.join(COMPILER, name), os.path.join(tree, name))
    with open(os.path.join(work, "files"), "w") as f:
        f.write("\n".join(names) + "\n")
    return names, tree


def measure(binary, runs):
    """Median, min and max of each command and of the paired ratio global / site."""
    work = tempfile.mkdtemp(prefix="corvex-book-")
    try:
        names, tree = _book_files(binary, work)
        lines = sum(sum(1 for _ in open(os.path.join(tree, n), "rb")) for n in names)
        site = os.path.join(work, "out")
        tools = [
            ("corvex site", [binary, "-b"] + PATHS + ["--html-dir=" + site, "pp.pas"], COMPILER),
            ("corvex printer codes", [binary, "-b"] + PATHS + ["-o", "/dev/null", "pp.pas"], COMPILER),
            ("corvex PDF", [binary, "-b"] + PATHS + ["--pdf=" + os.path.join(work, "book.pdf"), "pp.pas"], COMPILER),
            ("gtags && htags", ["sh", "-c", "rm -rf GTAGS GRTAGS GPATH HTML && gtags --gtagslabel=pygments -f "
                                + os.path.join(work, "files") + " && htags -q"], tree),
            ("corvex one HTML page", [binary, "-b"] + PATHS + ["--html=" + os.path.join(work, "book.html"), "pp.pas"],
             COMPILER),
        ]
        times = []
        for _, argv, cwd in tools:
            _wall(argv, cwd)  # warm-up
        for r in range(runs):
            row = [0.0] * len(tools)
            for k in range(len(tools)):
                i = (k + r) % len(tools)
                row[i] = _wall(tools[i][1], tools[i][2])
            times.append(row)
        figures = {}
        for i, (label, argv, cwd) in enumerate(tools):
            walls = [row[i] for row in times]
            figures[label] = (statistics.median(walls), min(walls), max(walls), _peak(argv, cwd))
        ratios = [row[3] / row[0] for row in times]
        return {"files": len(names), "lines": lines, "tools": figures,
                "ratio": (statistics.median(ratios), min(ratios), max(ratios))}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(result):
    rows = ["compiler book: %d files, %d lines (pp.pas %s)" % (result["files"], result["lines"], " ".join(PATHS)),
            "", "| tool | median s | min-max s | peak MiB |", "|---|---|---|---|"]
    for label, (median, low, high, peak) in result["tools"].items():
        rows.append("| %s | %.2f | %.2f-%.2f | %.1f |" % (label, median, low, high, peak))
    median, low, high = result["ratio"]
    rows.append("")
    rows.append("gtags && htags / corvex site (paired): %.1f (%.1f-%.1f)" % (median, low, high))
    return "\n".join(rows)


if __name__ == "__main__":
    print(report(measure(os.path.abspath(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) > 2 else 5)))
