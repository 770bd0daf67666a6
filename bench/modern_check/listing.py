"""A modern listing as corvex writes its printer bytes to standard output (-o -), read back: its
pages, its source lines (numbers, bars, text, page references) and its closing reports.
"""

import re

_PAGE = re.compile(r"Listing Program for Pascal Programs\s+Page\s+(\d+)\s*$")
_HILITE = re.compile("\x1b~2[01]")
# A page reference: the underline codes around "{PG n}", the printer's (ESC - 1, ESC - 0)
# or the screen's (ESC l x, ESC m x).
_REFERENCE = re.compile("\x1b[l-].\\{PG *(-?\\d+)\\}\x1b[m-].", re.DOTALL)
_NUMBER_START = re.compile(r"^ *(\d+) ")
BARS = set("│┌└─├")
MARGIN = 6


class SourceRow:
    __slots__ = ("page", "number", "include", "bars", "text", "references", "raw")

    def __init__(self, page, number, include, bars, text, references, raw):
        self.page, self.number, self.include = page, number, include
        self.bars = bars              # the bar characters of the line, left to right
        self.text = text              # the source text as listed, marks and references taken out
        self.references = references  # (column in text, page) of each page reference
        self.raw = raw


class Listing:
    def __init__(self, data, widths=(5, 4)):
        """`widths`: the columns of the global and of the include line number."""
        self.widths = widths
        text = data.decode("utf-8", errors="replace")
        self.lines = text.split("\r\n")
        self.rows = []
        self.xref = []               # (name, page)
        self.variables = []          # (name, owner, line)
        self.headings = {}           # page -> heading block lines
        self._read()

    def _read(self):
        page = 0
        expected = 1
        widths = self.widths
        phase = "source"
        in_heading = 0
        for line in self.lines:
            found = _PAGE.search(line)
            if found:
                page = int(found.group(1))
                self.headings[page] = []
                in_heading = 5
                continue
            if in_heading:
                in_heading -= 1
                self.headings[page].append(line.strip())
                continue
            if "Cross Reference List" in line:
                phase = "xref"
                continue
            if line.startswith("   Variable name"):
                phase = "variables"
                continue
            if phase == "source":
                if line.startswith(" " * MARGIN):
                    body = line[MARGIN:]
                    match = _NUMBER_START.match(body)
                    if match and int(match.group(1)) == expected:
                        self._source_row(page, body, widths, expected)
                        expected += 1
            elif phase == "xref":
                self._xref_row(line)
            elif phase == "variables":
                self._variable_row(line)

    def _source_row(self, page, body, widths, number):
        # The global number, a blank, the include number or blanks, four more columns.
        field = body[widths[0] + 1:]
        include = None
        digits = re.match(r"^ *(\d+)$", field[:widths[1]])
        if digits:
            include = int(digits.group(1))
        start = widths[0] + 1 + widths[1]
        rest = body[start:]
        bars = "".join(c for c in rest[:4] if c in BARS)
        rest = rest[4:] if len(rest) >= 4 else ""
        references = []
        out = []
        at = 0
        rest = _HILITE.sub("", rest)
        for found in _REFERENCE.finditer(rest):
            out.append(rest[at:found.start()])
            references.append((sum(len(p) for p in out), int(found.group(1))))
            at = found.end()
        tail = rest[at:]
        if "\x1b" in tail and len(body) > 200:
            tail = tail[:tail.index("\x1b")]  # a mark cut at the 255th character
        out.append(tail)
        text = "".join(out)
        # Bars stand on the blanks at the start of the text.
        lead = 0
        chars = list(text)
        while lead < len(chars) and (chars[lead] in BARS or chars[lead] == " "):
            if chars[lead] in BARS:
                bars += chars[lead]
                chars[lead] = " "
            lead += 1
        self.rows.append(SourceRow(page, number, include, bars, "".join(chars), references, body))

    def _xref_row(self, line):
        if not line.startswith(" " * MARGIN) or line.startswith(" " * (MARGIN + 40)):
            return
        body = line[MARGIN:]
        match = re.match(r"^(\S+)\s+(-?\d+)", body)
        if match and not body.startswith("___"):
            self.xref.append((match.group(1), int(match.group(2))))

    def _variable_row(self, line):
        # A line number past the index's 16 bits shows negative: it is read, and fails.
        match = re.match(r"^(\S+)\s+(\S+)\s+(-?\d+)\s", line)
        if match and not line.startswith("___"):
            self.variables.append((match.group(1), match.group(2), int(match.group(3))))
