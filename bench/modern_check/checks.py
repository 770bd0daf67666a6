"""The checks of one modern listing against the checker's own reading of its source.
Each check gives a list of faults (empty: the file passes it)."""

import re

from . import listing as listing_mod
from . import model as model_mod
from . import source

_SPECIFIERS = {"READ", "WRITE", "STORED", "DEFAULT", "NODEFAULT", "INDEX", "IMPLEMENTS"}
CHECKS = ["lines", "text", "xref", "references", "outside", "variables", "bars"]
_GENERIC = re.compile(r"<[^<>]+>")  # not the operator <>
_IDENT_END = re.compile(r"(&?[^\W\d]\w*)$")
_CONTROLS = str.maketrans("", "", "\x0b\x10\x13")


def _expected_text(line):
    """The text and kinds of a source line as the listing shows it: TAB as 8 blanks,
    the codes 11, 16 and 19 left out."""
    text, kinds = [], []
    for c, k in zip(line.text, line.kinds):
        if c == "\t":
            text.extend(" " * 8)
            kinds.extend([k] * 8)
        elif c in "\x0b\x10\x13":
            continue
        else:
            text.append(c)
            kinds.append(k)
    return text, kinds


def compare_lines(expected, rows):
    """Faults of the lines check and of the text check."""
    lost, changed = [], []
    if len(rows) != len(expected):
        lost.append("%d lines listed, %d expected" % (len(rows), len(expected)))
    for k, (line, row) in enumerate(zip(expected, rows)):
        text, kinds = _expected_text(line)
        shown = row.text.rstrip("\r")
        n = min(len(shown), len(text))
        if len(shown) > len(text) or (len(shown) < len(text) and len(row.raw) < 200
                                       and "".join(text[len(shown):]).strip()):
            lost.append("line %d (%s:%d) listed as %r, source %r" % (
                k + 1, line.file.path, line.number, shown[:80], "".join(text)[:80]))
            if len(lost) > 5:
                break
            continue
        for c in range(n):
            a, b = shown[c], text[c]
            if a == b:
                continue
            if kinds[c] != source.CODE:
                changed.append("line %d (%s:%d) column %d: %r in a %s became %r" % (
                    k + 1, line.file.path, line.number, c + 1, b,
                    "string" if kinds[c] == source.STRING else "comment", a))
                break
            if a.lower() != b.lower():
                lost.append("line %d (%s:%d) column %d: %r listed as %r" % (
                    k + 1, line.file.path, line.number, c + 1, b, a))
                break
        if len(lost) > 5:
            break
    return lost, changed


def _routine_at(model, k):
    best = None
    for r in model.routines:
        if r.is_body and r.first_line <= k <= r.last_line:
            if best is None or r.first_line >= best.first_line:
                best = r
    return best


def _class_of(model, r, k):
    """The class a routine is a method of, or the type body line k lies in."""
    while r is not None:
        if r.owner and r.owner in model.types:
            return model.types[r.owner]
        r = r.parent
    best = None
    for info in model.type_bodies:
        if info.first_line <= k <= info.last_line and (best is None or info.first_line > best.first_line):
            best = info
    return best


def _ancestors(model, info):
    seen = set()
    while info is not None and info.name not in seen:
        seen.add(info.name)
        yield info
        info = model.types.get(info.parent) if info.parent else None


def _method_target(model, info, name):
    for c in _ancestors(model, info):
        if name in c.methods:
            return c.name + "." + name
        if name in c.fields:
            return None
    return None


def _type_of(model, r, info, name):
    """The declared type of a name where a routine stands, or None when it is none."""
    rr = r
    while rr is not None:
        if name in rr.local_types:
            return rr.local_types[name] or ""
        rr = rr.parent
    for c in _ancestors(model, info):
        if name in c.fields:
            return c.fields[name]
    if name in model.globals:
        return model.globals[name]
    return None


def resolve(model, k, name, qualifier):
    """What a call of `name` on listing line k names: ("routine", qualified name), or
    ("none", why), or ("unjudged", why)."""
    r = _routine_at(model, k)
    info = _class_of(model, r, k)
    # In a WITH statement a name, or the first name of a qualified one, may be a member
    # of the expression's type, which the reading does not judge.
    if qualifier not in ("SELF", "INHERITED") and any(a <= k <= b for a, b in model.withs):
        return ("unjudged", "with")
    if qualifier is None:
        rr = r
        while rr is not None:
            if name in rr.params or name in rr.locals:
                return ("none", "local name")
            rr = rr.parent
        if info is not None:
            for c in _ancestors(model, info):
                if name in c.methods:
                    return ("routine", c.name + "." + name)
                if name in c.fields:
                    return ("none", "field")
        if any(x.name == name and not x.owner for x in model.routines):
            return ("routine", name)
        if name in model.type_names:
            return ("none", "type")
        return ("none", "outside")
    if qualifier == "SELF":
        target = _method_target(model, info, name) if info else None
        return ("routine", target) if target else ("none", "outside")
    if qualifier == "INHERITED":
        parent = model.types.get(info.parent) if info and info.parent else None
        target = _method_target(model, parent, name) if parent else None
        return ("routine", target) if target else ("none", "outside")
    if qualifier in model.types and _type_of(model, r, info, qualifier) is None:
        target = _method_target(model, model.types[qualifier], name)
        return ("routine", target) if target else ("none", "outside")
    # A variable, field or parameter named like the unit hides the unit.
    typ = _type_of(model, r, info, qualifier)
    if typ is not None:
        helper = model.helpers.get(typ)
        if typ in model.types or helper is not None:
            target = _method_target(model, model.types[typ], name) if typ in model.types else None
            if target is None and helper is not None:
                target = _method_target(model, helper, name)
            return ("routine", target) if target else ("none", "outside")
    if qualifier == model.unit:
        return ("routine", name) if any(x.name == name and not x.owner for x in model.routines) else ("none", "outside")
    return ("none", "outside")


_COND = re.compile(r"^(?:\{|\(\*)\$(IFDEF|IFNDEF|IFOPT|IF|ELSEIF|ELSE|ENDIF|IFEND)\b", re.I)


def first_branches(tokens):
    """The tokens of the first branch of each conditional directive, as the modern
    dialect's analysis reads them (it lists every line, and analyses the first branch)."""
    out, stack, skipped = [], [], 0
    for t in tokens:
        if t.kind == "dir":
            m = _COND.match(t.text)
            if m:
                w = m.group(1).upper()
                if w in ("IFDEF", "IFNDEF", "IFOPT", "IF"):
                    stack.append(False)
                elif w in ("ELSE", "ELSEIF") and stack and not stack[-1]:
                    stack[-1] = True
                    skipped += 1
                elif w in ("ENDIF", "IFEND") and stack:
                    if stack.pop():
                        skipped -= 1
                continue
        if not skipped:
            out.append(t)
    return out


def check_file(expected, rows, xref, variables, first_branch_only=False):
    faults = {name: [] for name in CHECKS}
    lost, changed = compare_lines(expected, rows)
    faults["lines"] = lost
    faults["text"] = changed

    # The model, from the tokens of the lines in listing order.
    by_file = {}
    tokens = []
    for k, line in enumerate(expected):
        table = by_file.get(id(line.file))
        if table is None:
            table = {}
            for t in line.file.tokens:
                table.setdefault(t.line, []).append(t)
            by_file[id(line.file)] = table
        for t in table.get(line.number - 1, ()):
            c = source.Token(t.kind, t.text, t.line, t.col)
            c.index = k
            tokens.append(c)
    if first_branch_only:
        tokens = first_branches(tokens)
    model = model_mod.build(tokens)
    page_of = [row.page for row in rows]

    def page(k):
        return page_of[k] if k < len(page_of) else None

    # Cross-reference rows.
    bodies = {}
    prototypes = {}
    for r in model.routines:
        table = bodies if r.is_body else prototypes
        table[r.name] = table.get(r.name, 0) + 1
    pool = {}
    for r in model.routines:
        # An abstract or external overload is a row of its own, the place it is called at.
        # Overloads are not told apart: where a name has more prototypes than bodies, a
        # prototype may be one without a body (INTERNPROC, or one the listing lacks).
        sign = -1 if (not r.is_body and not r.no_body and r.name in bodies) else 1
        signs = [sign, 1] if sign == -1 and prototypes.get(r.name, 0) > bodies.get(r.name, 0) else [sign]
        names = {r.name}
        p = r.parent
        prefix = r.name
        while p is not None:
            prefix = p.name + "." + prefix
            names.add(prefix)
            p = p.parent
        for nm in names:
            for sg in signs:
                pool.setdefault((nm, page(r.line), sg), []).append(r)
    used = set()
    for name, pg in xref:
        key = (_GENERIC.sub("", name), abs(pg), -1 if pg < 0 else 1)
        found = [r for r in pool.get(key, []) if id(r) not in used]
        if not found:
            faults["xref"].append("row %s %d is no heading of that name, page and sign" % (name, pg))
            continue
        used.add(id(found[0]))

    # Page references.
    for row in rows:
        k = row.number - 1
        for column, pg in row.references:
            before = row.text[:column]
            match = _IDENT_END.search(before)
            if not match:
                faults["references"].append("line %d: a page reference after no name" % row.number)
                continue
            name = match.group(1).upper().lstrip("&")
            # A directive may stand between the '.' and the name ("Value.{$ifdef X}Destroy").
            ahead = re.sub(r"\{\$[^}]*\}$", "", before[:match.start()]).rstrip()
            qualifier = None
            if ahead.endswith("."):
                q = _IDENT_END.search(ahead[:-1].rstrip())
                if not q:
                    continue  # a call on an expression: not judged
                qualifier = q.group(1).upper().lstrip("&")
                if ahead[:q.start()].rstrip().endswith((".", ")", "]", "^")):
                    continue
            elif re.search(r"(?i)\binherited$", ahead):
                qualifier = "INHERITED"
            # A property's specifier (READ in "property X: T read GetX") names nothing.
            if qualifier is None and name in _SPECIFIERS and re.search(r"(?i)\bproperty\b", ahead):
                previous = _IDENT_END.search(ahead)
                if not (previous and previous.group(1).upper() in _SPECIFIERS):
                    faults["references"].append("line %d: %s{PG %d}: a property's specifier" % (row.number, name, pg))
                    continue
            kind, what = resolve(model, k, name, qualifier)
            if kind == "unjudged":
                continue
            if kind == "none":
                check = "outside" if what in ("outside", "type") else "references"
                faults[check].append("line %d: %s{PG %d}: no routine of the listing (%s)" % (
                    row.number, name if qualifier is None else qualifier + "." + name, pg, what))
                continue
            targets = [r for r in model.routines if r.name == what]
            # Overloads are not told apart: the body of any of them, or the prototype of
            # an abstract or external one.
            pages = {page(r.line) for r in targets if r.is_body or r.no_body} or {page(r.line) for r in targets}
            if pg not in pages:
                faults["references"].append("line %d: %s{PG %d}: %s is on page %s" % (
                    row.number, name, pg, what, sorted(p for p in pages if p is not None)))

    # Variable rows.
    for name, owner, line in variables:
        if not 1 <= line <= len(expected):
            faults["variables"].append("row %s %s: line %d is no line" % (name, owner, line))
            continue
        text = expected[line - 1].text
        if not re.search(r"(?<![\w])&?" + re.escape(name) + r"(?![\w])", text, re.IGNORECASE):
            faults["variables"].append("row %s %s: line %d does not hold it" % (name, owner, line))

    # Bars.
    if rows and any(c in "│┌├" for c in rows[-1].bars):
        faults["bars"].append("the last line still has bars: %r" % rows[-1].raw[:40])
    return faults
