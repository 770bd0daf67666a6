"""Object Pascal source as Free Pascal reads it, for the checker of modern listings:
the lines of a file (with their comments and strings), and the lines of a listing with
every include expanded in place.

This is the checker's own reading, written apart from corvex so that the two can be
compared: it follows {$I name}, {$INCLUDE name} and (*$I name*) wherever they stand in
program text, to any depth that is not a cycle.
"""

import os
import re

# A token of Object Pascal text. Comments and strings may run to the end of the text.
_TOKEN = re.compile(r"""
   (?P<ws>[\x00-\x09\x0b-\x20]+)
 | (?P<nl>\n)
 | (?P<brace>\{[^}]*\}?)
 | (?P<paren>\(\*(?:.|\n)*?(?:\*\)|\Z))
 | (?P<line>//[^\n]*)
 | (?P<str>'[^'\n]*(?:''[^'\n]*)*'?)
 | (?P<num>\$[0-9A-Fa-f]+|%[01]+|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)
 | (?P<ident>&?[^\W\d]\w*)
 | (?P<sym>:=|<=|>=|<>|\*\*|><|\.\.|.)
""", re.VERBOSE)

_INCLUDE = re.compile(r"^(?:\{|\(\*)\$(?:I|INCLUDE)\s+(.*?)\s*(?:\}|\*\))?$", re.IGNORECASE | re.DOTALL)

CODE, STRING, COMMENT = 0, 1, 2


def decode(data):
    """Bytes as corvex's modern reader makes them valid text: UTF-8 where it is valid,
    any other byte as its Windows-1252 character."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        out = []
        i = 0
        while i < len(data):
            for n in (1, 2, 3, 4):
                try:
                    out.append(data[i:i + n].decode("utf-8"))
                    i += n
                    break
                except UnicodeDecodeError:
                    continue
            else:
                try:
                    out.append(bytes([data[i]]).decode("cp1252"))
                except UnicodeDecodeError:
                    out.append("\ufffd")
                i += 1
        return "".join(out)


class Token:
    __slots__ = ("kind", "text", "line", "col", "index")

    def __init__(self, kind, text, line, col):
        self.kind, self.text, self.line, self.col = kind, text, line, col

    def __repr__(self):
        return "%s:%r@%d" % (self.kind, self.text, self.line)


class SourceFile:
    """One file: its lines (no line ends), the kind of each character of each line
    (CODE, STRING, COMMENT) and its tokens in program text and directives."""

    def __init__(self, path, data):
        self.path = path
        end = data.find(b"\x1a")
        if end >= 0:
            data = data[:end]
        text = decode(data)
        if text.startswith("\ufeff"):
            text = text[1:]
        self.text = text
        self.lines = text.split("\n")
        if self.lines and self.lines[-1] == "" and text.endswith("\n"):
            self.lines.pop()
        if text == "":
            self.lines = []
        self.kinds = [bytearray(len(line)) for line in self.lines]
        self.tokens = []
        self._scan()

    def _mark(self, line, col, text, kind):
        for piece in text.split("\n"):
            if line < len(self.kinds):
                row = self.kinds[line]
                for k in range(col, min(col + len(piece), len(row))):
                    row[k] = kind
            line += 1
            col = 0

    def _scan(self):
        line, line_start = 0, 0
        for match in _TOKEN.finditer(self.text):
            kind = match.lastgroup
            text = match.group()
            col = match.start() - line_start
            if kind == "nl":
                line += 1
                line_start = match.end()
                continue
            if kind in ("brace", "paren", "line"):
                self._mark(line, col, text, COMMENT)
                if text.startswith("{$") or text.startswith("(*$"):
                    self.tokens.append(Token("dir", text, line, col))
            elif kind == "str":
                self._mark(line, col, text, STRING)
                self.tokens.append(Token("str", text, line, col))
            elif kind != "ws":
                self.tokens.append(Token(kind, text, line, col))
            breaks = text.count("\n")
            if breaks:
                line += breaks
                line_start = match.start() + text.rfind("\n") + 1


def include_name(directive):
    """The file an include directive names, or None when it names none ({$I+}, {$I-},
    {$I %DATE%}, another directive)."""
    match = _INCLUDE.match(directive)
    if not match:
        return None
    args = match.group(1).strip()
    if not args:
        return None
    if args[0] == "'":
        end = args.find("'", 1)
        name = args[1:end] if end > 0 else args[1:]
    else:
        name = args.split()[0]
    if not name or name[0] in "+-%" or name.startswith("*"):
        return None
    return name.replace("\\", "/")


class Finder:
    """Finds the file an include names: in the folder of the file that holds the
    directive, the working folder, then the search path; as written, else matched
    without regard to case; a name without extension also with .inc, .pp and .pas."""

    def __init__(self, search_path):
        self.search_path = list(search_path)
        self._listing = {}

    def _names(self, folder):
        if folder not in self._listing:
            try:
                entries = os.listdir(folder or ".")
            except OSError:
                entries = []
            table = {}
            for entry in sorted(entries):
                table.setdefault(entry.lower(), entry)
            self._listing[folder] = table
        return self._listing[folder]

    def _in(self, folder, name):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
        head, tail = os.path.split(path)
        real = self._names(head).get(tail.lower())
        if real and os.path.isfile(os.path.join(head, real)):
            return os.path.join(head, real)
        return None

    def find(self, name, holder_folder):
        if os.path.isabs(name):
            folders = [""]
        else:
            folders = [holder_folder, ""] + self.search_path
        trials = [name]
        if not os.path.splitext(name)[1]:
            trials += [name + ".inc", name + ".pp", name + ".pas"]
        for trial in trials:
            for folder in folders:
                found = self._in(folder, trial)
                if found:
                    return found
        return None


class ListedLine:
    """A line as the listing should show it: the file, its 1-based number there, its
    text, and the kind of each character."""
    __slots__ = ("file", "number", "text", "kinds", "include_depth")

    def __init__(self, file, number, text, kinds, include_depth):
        self.file, self.number, self.text, self.kinds = file, number, text, kinds
        self.include_depth = include_depth


def load(path, cache):
    if path not in cache:
        with open(path, "rb") as f:
            cache[path] = SourceFile(path, f.read())
    return cache[path]


def expand(path, finder, cache=None):
    """The lines of the listing of `path`, includes expanded: each directive's line,
    then the included file's lines, then the rest of the line's own file."""
    cache = {} if cache is None else cache
    out = []

    def walk(file, chain):
        by_line = {}
        for token in file.tokens:
            if token.kind == "dir":
                name = include_name(token.text)
                if name is not None:
                    # A directive over several lines counts from its last line.
                    last = token.line + token.text.count("\n")
                    by_line.setdefault(last, []).append(name)
        for number, text in enumerate(file.lines):
            out.append(ListedLine(file, number + 1, text, file.kinds[number], len(chain) - 1))
            for name in by_line.get(number, ()):
                found = finder.find(name, os.path.dirname(file.path))
                if found is None:
                    continue
                real = os.path.realpath(found)
                if real in chain:
                    continue
                walk(load(found, cache), chain + [real])

    walk(load(path, cache), [os.path.realpath(path)])
    return out
