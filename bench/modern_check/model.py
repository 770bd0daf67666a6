"""The routines, types and names of an Object Pascal listing, by the checker's own
reading of its tokens (source.py): what a cross-reference row and a page reference of
the listing are compared with.

The reading follows every branch of a conditional directive (or the first only, as the
dialect analyses them: checks.first_branches) and needs no compiler; it
knows headings, type bodies, blocks, parameters, locals, fields and the declared type of
each name, which is what telling a call of a routine of the listing from a call of an
outside one takes.
"""

HEADING_WORDS = {"PROCEDURE", "FUNCTION", "CONSTRUCTOR", "DESTRUCTOR", "OPERATOR"}
TYPE_WORDS = {"CLASS", "RECORD", "OBJECT", "INTERFACE", "DISPINTERFACE"}
NO_BODY_DIRECTIVES = {"EXTERNAL", "ABSTRACT", "WEAKEXTERNAL"}
DIRECTIVES = {
    "OVERLOAD", "VIRTUAL", "OVERRIDE", "ABSTRACT", "STATIC", "INLINE", "CDECL", "STDCALL",
    "REGISTER", "PASCAL", "SAFECALL", "FORWARD", "EXTERNAL", "ASSEMBLER", "EXPORT", "PUBLIC",
    "NAME", "ALIAS", "MESSAGE", "DYNAMIC", "REINTRODUCE", "DEPRECATED", "PLATFORM",
    "EXPERIMENTAL", "UNIMPLEMENTED", "FINAL", "DISPID", "VARARGS", "NOSTACKFRAME", "INTERRUPT",
    "LOCAL", "IOCHECK", "HARDFLOAT", "MWPASCAL", "SOFTFLOAT", "VECTORCALL", "COMPILERPROC",
    "INTERNPROC", "INTERNCONST", "NORETURN", "RTLPROC", "ENUMERATOR", "WINAPI", "SYSCALL",
    "WEAKEXTERNAL", "FAR", "NEAR", "OLDFPCCALL", "SAVEREGISTERS", "CPPDECL", "SYSV_ABI_DEFAULT",
    "SYSV_ABI_CDECL", "MS_ABI_DEFAULT", "MS_ABI_CDECL", "INDEX", "DELAYED", "SEALED",
}
SECTION_WORDS = {"VAR", "CONST", "TYPE", "LABEL", "RESOURCESTRING", "THREADVAR"}


class Routine:
    def __init__(self, name, line, is_body, owner, kind):
        self.name = name          # qualified, upper case, no generic parameters
        self.line = line          # listing index (0-based) of the name
        self.is_body = is_body
        self.no_body = False      # external, abstract: a prototype that has no body anywhere
        self.owner = owner        # the class whose method it is, or ""
        self.kind = kind
        self.params = set()
        self.locals = set()
        self.local_types = {}     # name -> declared type, params and locals
        self.parent = None        # the routine it is nested in
        self.first_line = line
        self.last_line = line


class TypeInfo:
    def __init__(self, name, parent):
        self.name = name
        self.parent = parent      # the first name of its heritage, upper case
        self.methods = set()      # last parts
        self.fields = {}          # field and property names -> declared type
        self.first_line = self.last_line = -1


class Model:
    def __init__(self):
        self.routines = []
        self.types = {}           # qualified upper name -> TypeInfo (last part also)
        self.type_names = set()   # every declared type name's last part
        self.globals = {}         # global names -> declared type
        self.unit = ""
        self.type_bodies = []     # every TypeInfo, also of a name declared twice (a macro's)
        self.helpers = {}         # helped type's name -> the helper's TypeInfo
        self.withs = []           # (first line, last line) of WITH statements
        self.body_at = []         # per listing line: the routine body it lies in


def _strip_generic(tokens, i):
    """The index after a '<...>' group that starts at tokens[i], else i."""
    if i < len(tokens) and tokens[i].text == "<":
        depth = 0
        for k in range(i, min(len(tokens), i + 64)):
            t = tokens[k].text
            if t == "<":
                depth += 1
            elif t == ">":
                depth -= 1
                if depth == 0:
                    return k + 1
            elif t in (";", "begin", "=") and depth:
                break
    return i


def build(tokens):
    """The model of a listing from its tokens in listing order; each token carries
    `index`, the listing line it stands on."""
    m = Model()
    # Directives stand between the words of a declaration ("= {$ifdef X} packed {$endif} record").
    toks = [t for t in tokens if t.kind != "dir"]
    up = [t.text.upper().lstrip("&") if t.kind == "ident" else t.text for t in toks]
    n = len(toks)
    frames = []          # ("type", TypeInfo) | ("routine", Routine) | ("block", word) | ("record", None)
    section = None
    in_interface = False
    routine_bodies = []

    def owner_names():
        # The innermost type body's name, which is qualified by the types around it.
        return [f[1].name for f in frames if f[0] == "type" and f[1].name][-1:]

    def current_routine():
        for f in reversed(frames):
            if f[0] == "routine":
                return f[1]
        return None

    def in_statements():
        return bool(frames) and frames[-1][0] == "block"

    def declare(name, typ):
        top = frames[-1] if frames else None
        if top and top[0] == "type":
            top[1].fields[name] = typ
        elif top and top[0] == "routine":
            top[1].locals.add(name)
            top[1].local_types[name] = typ
        elif not frames:
            m.globals[name] = typ

    i = 0
    expect_decl = True
    pending_names = []
    parens = 0  # '(' open: a parameter list's CONST and VAR are no sections
    while i < n:
        t, u = toks[i], up[i]
        if t.kind == "sym":
            parens = parens + 1 if u == "(" else max(0, parens - 1) if u == ")" else 0 if u == ";" and not parens else parens
        if t.kind == "dir" or t.kind == "num":
            i += 1
            continue
        if t.kind == "str":
            expect_decl = False
            i += 1
            continue
        prev = up[i - 1] if i else ";"
        if frames and frames[-1][0] == "block" and frames[-1][1] == "ASM":
            if u == "END":
                frames.pop()
                _after_block_end(frames, toks, i, m)
            i += 1
            continue
        if t.kind == "ident":
            if u == "UNIT" and i == 0 or (u in ("UNIT", "PROGRAM", "LIBRARY") and not frames and prev == ";" and i + 1 < n):
                if i + 1 < n and toks[i + 1].kind == "ident" and not m.unit:  # not an include's own
                    m.unit = up[i + 1]
            if u in ("INTERFACE",) and prev != "=" and not frames:
                in_interface, section = True, None
            elif u == "IMPLEMENTATION" and not frames:
                in_interface, section = False, None
            elif u in ("INITIALIZATION", "FINALIZATION") and not frames:
                frames.append(("block", "BEGIN"))
            elif u in HEADING_WORDS and not in_statements() and prev not in ("=", ":", "TO", "(", ",", "OF") \
                    and i + 1 < n and (toks[i + 1].kind == "ident" or (u == "OPERATOR" and toks[i + 1].kind == "sym")):
                i = _heading(m, frames, toks, up, i, in_interface, owner_names())
                section = "FIELDS" if frames and frames[-1][0] == "type" else None
                expect_decl = True
                continue
            elif u in SECTION_WORDS and not in_statements() and not parens and prev not in ("CLASS", "="):  # not "= type helper"
                section = u
                expect_decl = True
            elif u in ("PROPERTY",) and frames and frames[-1][0] == "type":
                if i + 1 < n and toks[i + 1].kind == "ident":
                    typ = ""
                    k = i + 2
                    depth = 0
                    while k < n and up[k] != ";" and k < i + 40:
                        if up[k] == "[":
                            depth += 1
                        elif up[k] == "]":
                            depth -= 1
                        elif up[k] == ":" and depth == 0 and k + 1 < n:
                            typ = up[k + 1]
                            break
                        k += 1
                    if typ or up[i + 1] not in frames[-1][1].fields:  # "property Columns;" keeps the parent's type
                        frames[-1][1].fields[up[i + 1]] = typ
            elif u in TYPE_WORDS and (prev in ("=", ">=", "PACKED", "BITPACKED") or (u == "RECORD" and prev in (":", "OF"))):
                name = ""
                # ">=" is the end of a generic's parameters and the "=" ("TQueue<T>=class").
                if prev in ("=", ">=", "PACKED", "BITPACKED"):
                    k = i - 1
                    while k >= 0 and up[k] in ("PACKED", "BITPACKED", "="):
                        k -= 1
                    if k >= 0 and up[k] in (">", ">="):
                        depth = 0
                        while k >= 0:
                            if up[k] in (">", ">="):
                                depth += 1
                            elif up[k] == "<":
                                depth -= 1
                                if depth == 0:
                                    k -= 1
                                    break
                            k -= 1
                    if k >= 0 and toks[k].kind == "ident":
                        name = up[k]
                j = i + 1
                if u == "CLASS" and j < n and up[j] in ("OF",):
                    i = j
                    continue
                while j < n and up[j] in ("ABSTRACT", "SEALED"):
                    j += 1
                helped = ""
                if j < n and up[j] == "HELPER":
                    j += 2
                    helped = up[j] if j < n and toks[j].kind == "ident" else ""
                parent = ""
                if j < n and up[j] == "(":
                    parent = up[j + 1] if j + 1 < n else ""
                    while j < n and up[j] != ")":
                        j += 1
                    j += 1
                if u != "RECORD" and j < n and up[j] == ";":
                    i = j
                    continue
                qual = ".".join(owner_names() + [name]) if name else ""
                info = TypeInfo(qual, parent)
                if name:
                    m.types[qual] = info
                    m.types.setdefault(name, info)
                    m.type_names.add(name)
                info.first_line = toks[i].index
                m.type_bodies.append(info)
                if helped:
                    m.helpers.setdefault(helped, info)
                frames.append(("type", info))
                section = "FIELDS"
                expect_decl = True
                i = j if u != "RECORD" else i + 1
                continue
            elif u == "TYPE" and prev == "=" and i + 1 < n and up[i + 1] == "HELPER":
                k = i - 2
                name = up[k] if k >= 0 and toks[k].kind == "ident" else ""
                info = TypeInfo(".".join(owner_names() + [name]), "")
                if name:
                    m.types[info.name] = info
                    m.types.setdefault(name, info)
                    m.type_names.add(name)
                info.first_line = toks[i].index
                m.type_bodies.append(info)
                if i + 3 < n and toks[i + 3].kind == "ident":
                    m.helpers.setdefault(up[i + 3], info)
                frames.append(("type", info))
                section = "FIELDS"
                i += 3
                continue
            elif u in ("BEGIN", "TRY", "ASM") or (u == "CASE" and in_statements()):
                if u == "BEGIN" and not frames:
                    pass
                frames.append(("block", u))
                if u in ("BEGIN", "ASM"):
                    r = current_routine()
                expect_decl = False
            elif u == "WITH" and in_statements():
                k = i
                while k < n and up[k] != "DO":
                    k += 1
                m.withs.append((toks[i].index, _statement_end(toks, up, k + 1)))
            elif u == "END":
                if frames:
                    kind, what = frames.pop()
                    if kind == "type":
                        what.last_line = toks[i].index
                    if kind == "block":
                        _after_block_end(frames, toks, i, m)
                    elif kind == "type":
                        section = "TYPE"
                        pending_names = []
                        expect_decl = False
                i += 1
                continue
            elif u == "CASE" and frames and frames[-1][0] == "type":
                pass
        # declarations: names before ':' in var, const, fields and type sections
        if not in_statements():
            if t.kind == "sym" and t.text == ";":
                expect_decl = True
                pending_names = []
            elif expect_decl and t.kind == "ident" and u not in SECTION_WORDS and u not in HEADING_WORDS \
                    and u not in ("CLASS", "PRIVATE", "PROTECTED", "PUBLIC", "PUBLISHED", "STRICT", "END",
                                  "BEGIN", "PROPERTY", "CASE", "GENERIC", "INTERFACE", "IMPLEMENTATION"):
                pending_names.append(u)
                expect_decl = False
            elif t.kind == "sym" and t.text == "," and pending_names and section in ("VAR", "FIELDS", "THREADVAR"):
                expect_decl = True
            elif t.kind == "sym" and t.text in (":", "=") and pending_names:
                typ = up[i + 1] if i + 1 < n and toks[i + 1].kind == "ident" else ""
                if t.text == "=" and section == "TYPE":
                    for name in pending_names:
                        m.type_names.add(name)
                elif t.text == ":" or section == "CONST":
                    for name in pending_names:
                        declare(name, typ)
                pending_names = []
        i += 1
    return m


def _statement_end(toks, up, k):
    """The listing line where the statement that begins at toks[k] ends."""
    depth = 0
    n = len(toks)
    while k < n:
        u = up[k]
        if u in ("BEGIN", "TRY", "CASE", "ASM", "REPEAT"):
            depth += 1
        elif u == "UNTIL" and depth > 0:
            depth -= 1
            if depth == 0:
                return toks[k].index
        elif u == "END":
            if depth == 0:
                return toks[k].index
            depth -= 1
            # "IF C THEN BEGIN ... END ELSE ...": the statement goes on.
            if depth == 0 and not (k + 1 < n and up[k + 1] == "ELSE"):
                return toks[k].index
        elif u == ";" and depth == 0:
            return toks[k].index
        k += 1
    return toks[-1].index if toks else 0


def _after_block_end(frames, toks, i, m):
    """After the END of a block: the END of a routine's own body ends the routine."""
    if frames and frames[-1][0] == "routine":
        r = frames.pop()[1]
        r.last_line = toks[i].index


def _heading(m, frames, toks, up, i, in_interface, owners):
    n = len(toks)
    word = up[i]
    j = i + 1
    parts = []
    if word == "OPERATOR" and toks[j].kind == "sym":
        parts.append(toks[j].text if toks[j].text != ":" else ":=")
        j += 1
    else:
        while j < n and toks[j].kind == "ident":
            parts.append(up[j])
            j = _strip_generic(toks, j + 1)
            if j < n and toks[j].text == "." and j + 1 < n:
                j += 1
                if word == "OPERATOR" and toks[j].kind == "sym":
                    parts.append(toks[j].text)
                    j += 1
                    break
                continue
            break
    name_line = toks[i + 1].index if i + 1 < n else toks[i].index
    # An interface's method mapped to another ("procedure IFoo.Bar = Baz;") is no heading.
    if j < n and up[j] == "=":
        while j < n and up[j] != ";":
            j += 1
        return j + 1
    # The parameter list.
    params = set()
    types = {}
    depth = 0
    names = []
    expect = True
    k = j
    while k < n:
        tx = up[k]
        if tx in ("(", "["):
            depth += 1
            expect = True
        elif tx in (")", "]"):
            depth -= 1
        elif tx == ";" and depth == 0:
            break
        elif depth == 1:
            if tx in (";",):
                expect = True
                names = []
            elif tx == ",":
                expect = True
            elif tx == ":":
                typ = up[k + 1] if k + 1 < n else ""
                for nm in names:
                    params.add(nm)
                    types[nm] = typ
                names = []
                expect = False
            elif expect and toks[k].kind == "ident" and tx not in ("VAR", "CONST", "OUT", "CONSTREF"):
                names.append(tx)
                expect = False
        k += 1
    # The directives after the ';'.
    directives = set()
    k += 1
    in_type_body = bool(frames) and frames[-1][0] == "type"
    while k < n:
        tx = up[k]
        # In a type body PUBLIC is a visibility section, not the directive.
        if tx in DIRECTIVES and not (tx == "PUBLIC" and in_type_body):
            directives.add(tx)
            while k < n and up[k] != ";":
                k += 1
            k += 1
        elif tx == "[":
            if k + 1 < n and up[k + 1] in ("INTERNPROC", "INTERNCONST"):
                directives.add("EXTERNAL")  # the compiler's own: no body anywhere
            while k < n and up[k] != "]":
                k += 1
            k += 1
            if k < n and up[k] == ";":
                k += 1
        else:
            break
    in_type = bool(frames) and frames[-1][0] == "type"
    if in_type:
        name = ".".join(owners + parts)
        owner = owners[-1] if owners else ""
        frames[-1][1].methods.add(parts[-1] if parts else "")
    else:
        name = ".".join(parts)
        owner = ".".join(parts[:-1])
    is_body = not in_type and not in_interface and not (directives & {"FORWARD", "EXTERNAL", "WEAKEXTERNAL"})
    r = Routine(name, name_line, is_body, owner, word)
    r.params = params
    r.local_types = dict(types)
    r.no_body = bool(directives & NO_BODY_DIRECTIVES)
    parent = None
    for f in reversed(frames):
        if f[0] == "routine":
            parent = f[1]
            break
    r.parent = parent
    if word == "FUNCTION" or word == "OPERATOR":
        r.locals.add("RESULT")
    m.routines.append(r)
    if is_body:
        frames.append(("routine", r))
        if owner and owner in m.types:
            m.types[owner].methods.add(parts[-1])
    return k
