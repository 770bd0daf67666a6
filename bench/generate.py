#!/usr/bin/env python3
"""Writes a realistic Pascal program of a given number of lines for the benchmark.

The program is in the dialect corvex lists (Turbo Pascal 3 style): a program heading,
CONST, TYPE and VAR sections with records, forward declarations, nested procedures
and functions with value and VAR parameters, comments of both kinds (some over several
lines), strings with doubled quotes, {$I name} include files, calls between routines,
CASE, REPEAT/UNTIL, WHILE, FOR and WITH statements, and a main body.

The same seed and size always give the same bytes. The line count is exact: the main
file and its include files together hold the asked number of lines, which is what
corvex numbers and lists. At 32,000 lines the program has 299 routine headings (the
procedure table's size), far more than 2,000 calls, and tens of thousands of declared
names and uses.

    generate.py --lines 32000 --seed 1 --out DIR --name b32k
writes DIR/b32k.pas and its include files DIR/b32k_*.inc and prints the file names.
"""

import argparse
import os
import random
import sys

# The routine table holds 299 headings; the top size fills it exactly.
MAX_HEADINGS = 299
LINES_PER_HEADING = 107  # 32,000 lines / 299 headings

# Words the names are made of. None of the names made from them is a reserved word or
# a standard identifier of the dialect.
VERBS = [
    "Read", "Parse", "Scan", "Build", "Check", "Count", "Find", "Sort", "Merge", "Split",
    "Print", "Show", "Load", "Save", "Store", "Fetch", "Update", "Compute", "Sum", "Scale",
    "Clear", "Fill", "Copy", "Trim", "Pack", "Shift", "Rotate", "Match", "Test", "Init",
    "Emit", "Encode", "Decode", "Hash", "Push", "Pop", "Enter", "Leave", "Open", "Skip",
]
NOUNS = [
    "Item", "Line", "Word", "Token", "Field", "Record", "Entry", "Table", "List", "Queue",
    "Stack", "Buffer", "Block", "Page", "Header", "Footer", "Column", "Row", "Cell", "Key",
    "Value", "Index", "Count", "Total", "Sum", "Width", "Height", "Depth", "Level", "Limit",
    "Offset", "Margin", "Cursor", "Window", "Frame", "Node", "Tree", "Branch", "Leaf", "Path",
    "Name", "Label", "Title", "Score", "Price", "Amount", "Balance", "Rate", "Stock", "Order",
]
ADJECTIVES = [
    "max", "min", "next", "prev", "last", "first", "cur", "old", "new", "tmp", "base", "top",
    "low", "high", "left", "right", "inner", "outer", "main", "spare", "saved", "total",
]
COMMON_LOCALS = ["i", "j", "k", "n", "m", "count", "total", "done", "found", "result", "at", "size"]

COMMENT_WORDS = (
    "the of to and a in is it for that with as on be at by this we from or an are not "
    "but which one all if can will there their been has more when no out up so what "
    "begin end record case until procedure function var const loop item line table "
    "page count buffer list scan parse check value index total entry key field"
).split()


class Routine:
    """A procedure or function. Its tier bounds the calls its body makes, so that the
    flow diagram, which unfolds every chain of calls, stays in proportion to the
    program: tier 0 routines call nothing, tier 1 routines call tier 0 routines and
    their own nested routines, tier 2 routines also call tier 1 routines."""

    def __init__(self, kind, name, params, depth, parent):
        self.kind = kind  # "procedure" or "function"
        self.name = name
        self.params = params  # list of (name, is_var)
        self.depth = depth
        self.parent = parent
        self.children = []


class Generator:
    def __init__(self, lines, seed, name):
        self.target = lines
        self.rng = random.Random(seed)
        self.base = name
        self.used_names = set()  # upper case
        self.out = []  # lines of the main file
        self.includes = []  # (file name, lines)
        self.headings_left = max(4, min(MAX_HEADINGS, round(lines / LINES_PER_HEADING)))
        self.global_ints = []
        self.global_arrays = []  # arrays of integer
        self.global_strings = []
        self.global_records = []  # variables of type TItemRec
        self.consts = []
        self.visible = []  # top-level routines callable from here on
        self.near = []  # names of the routine whose body is written, and of its parents
        self.near_writable = []
        self.reserved = 0  # headings kept for forwarded routines not yet defined

    # ----- names -------------------------------------------------------------------

    def unique(self, make):
        for _ in range(1000):
            candidate = make()
            if candidate.upper() not in self.used_names:
                self.used_names.add(candidate.upper())
                return candidate
        suffix = 1
        base = make()
        while (base + str(suffix)).upper() in self.used_names:
            suffix += 1
        self.used_names.add((base + str(suffix)).upper())
        return base + str(suffix)

    def routine_name(self):
        r = self.rng
        return self.unique(lambda: r.choice(VERBS) + r.choice(NOUNS) +
                           (str(r.randrange(2, 99)) if r.random() < 0.5 else ""))

    def global_name(self, prefix="g"):
        r = self.rng
        return self.unique(lambda: prefix + r.choice(ADJECTIVES).capitalize() +
                           r.choice(NOUNS) + str(r.randrange(1, 999)))

    def local_name(self, taken):
        r = self.rng
        for _ in range(100):
            if r.random() < 0.3:
                candidate = r.choice(COMMON_LOCALS)
            else:
                candidate = r.choice(ADJECTIVES) + r.choice(NOUNS) + (
                    str(r.randrange(1, 9)) if r.random() < 0.3 else "")
            if candidate.upper() not in taken and candidate.upper() not in self.used_names:
                taken.add(candidate.upper())
                return candidate
        candidate = "v" + str(len(taken))
        taken.add(candidate.upper())
        return candidate

    # ----- small pieces --------------------------------------------------------------

    def comment_text(self, words):
        r = self.rng
        text = " ".join(r.choice(COMMENT_WORDS) for _ in range(words))
        if r.random() < 0.2:
            text += " - don't touch"
        return text.capitalize()

    def comment(self, indent, braces_only=False):
        r = self.rng
        if braces_only or r.random() < 0.6:
            return " " * indent + "{ " + self.comment_text(r.randrange(3, 9)) + " }"
        return " " * indent + "(* " + self.comment_text(r.randrange(3, 9)) + " *)"

    def declaration_comment(self):
        # The ')' that closes a (* *) comment ends a declaration part for corvex's
        # declaration scan, as a parameter list's does; declarations carry { } comments
        # so that the scan records every name.
        return self.comment(0, braces_only=True)

    def block_comment(self, indent, title):
        r = self.rng
        pad = " " * indent
        lines = [pad + "{ " + "-" * 60, pad + "  " + title]
        for _ in range(r.randrange(1, 4)):
            lines.append(pad + "  " + self.comment_text(r.randrange(6, 11)))
        lines.append(pad + "  " + "-" * 60 + " }")
        if r.random() < 0.3:
            lines = [pad + "(*" + "*" * 58] + [pad + " * " + l.strip(" {}-") for l in lines[1:-1]] + [
                pad + " " + "*" * 58 + "*)"]
        return lines

    def string_literal(self):
        r = self.rng
        texts = [
            "Total: ", "Can''t open the file", "Done.", "Item ''%s'' not found", "Page ",
            "{ not a comment }", "(* nor this *)", "Press a key", "Error in line ", "It''s full",
            "begin end", "Value = ", "Count of items: ", "",
        ]
        return "'" + r.choice(texts) + "'"

    # ----- expressions ------------------------------------------------------------------

    def operand(self, names):
        r = self.rng
        x = r.random()
        if x < 0.15 or not names:
            return str(r.randrange(0, 100))
        if x < 0.70 and self.near:
            return r.choice(self.near)
        if x < 0.25 and self.consts:
            return r.choice(self.consts)
        if x < 0.33 and self.global_arrays:
            return "%s[%s]" % (r.choice(self.global_arrays), self.index_expr(names))
        if x < 0.38 and self.global_records:
            return "%s.%s" % (r.choice(self.global_records), r.choice(["Key", "Weight", "Next"]))
        return r.choice(names)

    def pick_target(self, writable):
        r = self.rng
        near = [w for w in self.near_writable if w in writable] if r.random() < 0.65 else []
        return r.choice(near) if near else r.choice(writable)

    def index_expr(self, names):
        r = self.rng
        if r.random() < 0.5 and names:
            return "1 + %s mod 50" % r.choice(names)
        return str(r.randrange(1, 51))

    def expr(self, names, terms=None):
        r = self.rng
        terms = terms or r.randrange(1, 4)
        parts = [self.operand(names)]
        for _ in range(terms - 1):
            parts.append(r.choice(["+", "-", "*", "div", "mod"]))
            operand = self.operand(names)
            if parts[-1] in ("div", "mod") and not operand.isdigit():
                operand = "(%s + 1)" % operand if r.random() < 0.5 else str(r.randrange(2, 9))
            if parts[-1] in ("div", "mod") and operand == "0":
                operand = "7"
            parts.append(operand)
        return " ".join(parts)

    def condition(self, names):
        r = self.rng
        c = "%s %s %s" % (self.operand(names), r.choice(["<", ">", "=", "<>", "<=", ">="]),
                          self.expr(names, 1))
        if r.random() < 0.25:
            c = "(%s) %s (%s %s %s)" % (c, r.choice(["and", "or"]), self.operand(names),
                                       r.choice(["<", ">"]), r.randrange(0, 100))
        return c

    # ----- statements -----------------------------------------------------------------

    def call(self, ctx, names, writable):
        r = self.rng
        leaves, others = ctx["leaf_calls"], ctx["other_calls"]
        if leaves and (not others or r.random() < 0.85):
            target = r.choice(leaves)
        else:
            target = r.choice(others)
        args = []
        for _, is_var in target.params:
            if is_var:
                if not writable:
                    return None
                args.append(self.pick_target(writable))
            else:
                args.append(self.expr(names, r.randrange(1, 3)))
        text = target.name + ("(" + ", ".join(args) + ")" if args else "")
        return target, text

    def simple(self, ind, ctx):
        """One line statement (with its ';')."""
        r = self.rng
        pad = " " * ind
        names, writable = ctx["names"], ctx["writable"]
        x = r.random()
        if x < 0.30 and (ctx["leaf_calls"] or ctx["other_calls"]):
            made = self.call(ctx, names, writable)
            if made:
                target, text = made
                if target.kind == "function" and writable:
                    return pad + "%s := %s + %s;" % (self.pick_target(writable), text,
                                                     self.operand(names))
                if target.kind == "function":
                    return pad + "WriteLn(%s);" % text
                return pad + text + ";"
        if x < 0.45 and self.global_strings:
            return pad + "WriteLn(%s, %s);" % (self.string_literal(), self.expr(names, 1))
        if x < 0.5 and self.global_arrays and writable:
            return pad + "%s[%s] := %s;" % (r.choice(self.global_arrays), self.index_expr(names),
                                            self.expr(names))
        if writable:
            return pad + "%s := %s;" % (self.pick_target(writable), self.expr(names))
        return pad + "WriteLn(%s);" % self.expr(names)

    def statements(self, ind, ctx, budget, nest=0):
        """Statement lines for about `budget` lines; every statement ends with ';'."""
        r = self.rng
        out = []
        pad = " " * ind
        while len(out) < budget:
            room = budget - len(out)
            x = r.random()
            if room >= 4 and nest < 3 and x < 0.10:
                loopvars = [v for v in ctx["loopvars"] if v not in ctx["busy"]]
                if not loopvars:
                    out.append(self.simple(ind, ctx))
                    continue
                v = r.choice(loopvars)
                out.append(pad + "for %s := %s to %s do" % (v, r.randrange(0, 3), self.operand(
                    ctx["names"])))
                ctx["busy"].add(v)
                saved = ctx["writable"]
                ctx["writable"] = [w for w in saved if w != v]
                out.append(pad + "begin")
                out.extend(self.statements(ind + 2, ctx, min(room - 3, r.randrange(1, 6)), nest + 1))
                out.append(pad + "end;")
                ctx["writable"] = saved
                ctx["busy"].discard(v)
            elif room >= 4 and nest < 3 and x < 0.18:
                out.append(pad + "while %s do" % self.condition(ctx["names"]))
                out.append(pad + "begin")
                out.extend(self.statements(ind + 2, ctx, min(room - 3, r.randrange(1, 6)), nest + 1))
                out.append(pad + "end;")
            elif room >= 3 and nest < 3 and x < 0.24:
                out.append(pad + "repeat")
                out.extend(self.statements(ind + 2, ctx, min(room - 2, r.randrange(1, 5)), nest + 1))
                out.append(pad + "until %s;" % self.condition(ctx["names"]))
            elif room >= 6 and nest < 3 and x < 0.30:
                out.append(pad + "case %s of" % self.expr(ctx["names"], 1))
                label = 0
                for _ in range(r.randrange(2, 5)):
                    if len(out) >= budget - 2:
                        break
                    label += r.randrange(1, 4)
                    labels = str(label)
                    if r.random() < 0.2:
                        labels = "%d, %d" % (label, label + 1)
                        label += 1
                    elif r.random() < 0.2:
                        labels = "%d..%d" % (label, label + 2)
                        label += 2
                    out.append(self.simple(ind + 2, ctx).replace(" " * (ind + 2), pad + "  " +
                                                                  labels + ": ", 1))
                if r.random() < 0.5:
                    out.append(pad + "else")
                    out.append(self.simple(ind + 2, ctx))
                out.append(pad + "end;")
            elif room >= 5 and nest < 3 and x < 0.40:
                out.append(pad + "if %s then" % self.condition(ctx["names"]))
                out.append(pad + "begin")
                out.extend(self.statements(ind + 2, ctx, min(room - 4, r.randrange(1, 4)), nest + 1))
                if r.random() < 0.4 and len(out) < budget - 2:
                    out.append(pad + "end else begin")
                    out.extend(self.statements(ind + 2, ctx, r.randrange(1, 3), nest + 1))
                out.append(pad + "end;")
            elif x < 0.45:
                out.append(pad + "if %s then" % self.condition(ctx["names"]))
                out.append(self.simple(ind + 2, ctx))
            elif x < 0.48 and self.global_records and room >= 3:
                rec = r.choice(self.global_records)
                out.append(pad + "with %s do" % rec)
                out.append(pad + "begin")
                out.append(pad + "  Key := %s;" % self.expr(ctx["names"], 2))
                out.append(pad + "end;")
            elif x < 0.50:
                out.append(pad + "begin %s end;" % self.simple(0, ctx).rstrip(";"))
            elif x < 0.55:
                out.append(self.comment(ind))
            else:
                out.append(self.simple(ind, ctx))
        return out

    # ----- declarations ---------------------------------------------------------------

    def var_lines(self, ind, names, per_line):
        """VAR section body lines declaring `names` as integers, several per line."""
        out = []
        for start in range(0, len(names), per_line):
            group = names[start:start + per_line]
            line = " " * ind + ", ".join(group) + ": integer;"
            if self.rng.random() < 0.1:
                line += "  " + self.declaration_comment()
            out.append(line)
        return out

    def global_section(self, budget):
        """CONST, TYPE and VAR sections of about `budget` lines."""
        r = self.rng
        out = self.block_comment(0, "Global constants, types and variables")
        out.append("const")
        for _ in range(max(3, budget // 12)):
            name = self.global_name("k")
            self.consts.append(name)
            out.append("  %s = %d;%s" % (name, r.randrange(1, 500),
                                         "  " + self.declaration_comment() if r.random() < 0.15 else ""))
        out.append("  Banner = 'corvex benchmark: it''s generated';")
        self.used_names.update({"BANNER", "TITEMREC", "TITEMARR", "TSHAPE", "TLINE"})
        out += [
            "",
            "type",
            "  TLine = string[80];",
            "  TItemArr = array[1..50] of integer;",
            "  TItemRec = record",
            "    Key: integer;",
            "    Weight: integer;",
            "    Next: integer;",
            "    Caption: TLine;",
            "  end;",
            "  TShape = record",
            "    Id: integer;",
            "    case Kind: integer of",
            "      0: (Radius: integer);",
            "      1: (Width, Height: integer);",
            "  end;",
            "",
        ]
        out.append("var")
        for _ in range(max(2, budget // 60)):
            name = self.global_name("a")
            self.global_arrays.append(name)
            out.append("  %s: TItemArr;" % name)
        for _ in range(max(2, budget // 60)):
            name = self.global_name("r")
            self.global_records.append(name)
            out.append("  %s: TItemRec;" % name)
        for _ in range(max(1, budget // 100)):
            name = self.global_name("s")
            self.global_strings.append(name)
            out.append("  %s: TLine;" % name)
        rest = budget - len(out)
        ints = [self.global_name() for _ in range(max(4, rest * 4))]
        self.global_ints += ints
        self.global_set = set(self.global_ints)
        out += self.var_lines(2, ints, 4)
        return out

    # ----- routines -------------------------------------------------------------------

    def new_params(self, taken):
        r = self.rng
        params = []
        for _ in range(r.choice([0, 0, 1, 1, 2, 2, 3, 4])):
            params.append((self.local_name(taken), r.random() < 0.35))
        return params

    @staticmethod
    def param_list(params):
        if not params:
            return ""
        parts = []
        for name, is_var in params:
            parts.append(("var " if is_var else "") + name + ": integer")
        return "(" + "; ".join(parts) + ")"

    def heading(self, routine):
        text = "%s %s%s" % (routine.kind, routine.name, self.param_list(routine.params))
        if routine.kind == "function":
            text += ": integer"
        return text + ";"

    def make_routine(self, depth, parent):
        taken = set()
        kind = "function" if self.rng.random() < 0.35 else "procedure"
        routine = Routine(kind, self.routine_name(), self.new_params(taken), depth, parent)
        routine.taken = taken
        if depth > 1:
            routine.tier = 1
        else:
            x = self.rng.random()
            routine.tier = 0 if x < 0.45 else 1 if x < 0.80 else 2
        return routine

    def routine_lines(self, routine, budget, outer_names, outer_writable, forwarded):
        """The heading, declarations, nested routines and body of a routine."""
        r = self.rng
        ind = 2 * (routine.depth - 1)
        pad = " " * ind
        self.headings_left -= 1
        out = []
        if r.random() < 0.6:
            out += self.block_comment(ind, "%s %s" % (routine.kind.capitalize(), routine.name))
        out.append(pad + self.heading(routine))
        taken = routine.taken
        own = [p for p, _ in routine.params]
        if r.random() < 0.25:
            out.append(pad + "const")
            for _ in range(r.randrange(1, 4)):
                name = self.local_name(taken)
                own.append(name)
                out.append(pad + "  %s = %d;" % (name, r.randrange(1, 99)))
        loopvars = []
        locals_ = []
        want = max(3, int(budget * r.uniform(0.15, 0.30)))
        for _ in range(want):
            locals_.append(self.local_name(taken))
        loopvars = locals_[:3]
        out.append(pad + "var")
        out += self.var_lines(ind + 2, locals_, r.choice([3, 4, 5, 6]))
        if r.random() < 0.3:
            name = self.local_name(taken)
            out.append(pad + "  %s: TItemRec;" % name)
        # A name declared here hides the same name of an enclosing routine.
        names = [n for n in outer_names if n.upper() not in taken] + own + locals_
        writable = [w for w in outer_writable if w.upper() not in taken]
        writable += [p for p, v in routine.params if v] + locals_
        # Nested routines.
        callables_here = []
        remaining = budget - len(out)
        if routine.tier > 0 and routine.depth < 3 and remaining > 70 and self.headings_left > self.reserved + 1 and r.random() < 0.55:
            for _ in range(r.randrange(1, 3)):
                if self.headings_left <= self.reserved + 1 or remaining < 60:
                    break
                child = self.make_routine(routine.depth + 1, routine)
                size = r.randrange(30, max(31, min(remaining // 2, 90)))
                child_lines = self.routine_lines(child, size, names, writable,
                                                 forwarded + callables_here)
                out += [""] + child_lines
                callables_here.append(child)
                routine.children.append(child)
                remaining -= len(child_lines) + 1
        body_budget = max(3, budget - len(out) - 3)
        reachable = forwarded + callables_here
        ctx = {
            "names": names,
            "writable": writable,
            "leaf_calls": [c for c in reachable if c.tier == 0] if routine.tier > 0 else [],
            "other_calls": [c for c in callables_here] + (
                [c for c in forwarded if c.tier == 1] if routine.tier == 2 else []),
            "loopvars": loopvars,
            "busy": set(),
        }
        self.near = [n for n in names if n not in self.global_set]
        self.near_writable = [w for w in writable if w not in self.global_set]
        out.append(pad + "begin")
        out += self.statements(ind + 2, ctx, body_budget)
        if routine.kind == "function":
            out.append(pad + "  %s := %s;" % (routine.name, self.expr(names)))
        out.append(pad + "end;")
        return out

    # ----- the whole program ------------------------------------------------------------

    def build(self):
        r = self.rng
        n = self.target
        title = self.base.capitalize()
        self.used_names.add(title.upper())
        main = ["program %s;" % title]
        main += self.block_comment(0, "%s - a generated program of %d lines" % (title, n))
        main.append("")

        # Global declarations: part here, part in an include file.
        globals_budget = max(30, n // 9)
        decl_inc = self.global_section(globals_budget)
        inc_name = "%s_d.inc" % self.base
        self.includes.append((inc_name, decl_inc))
        main.append("{$I %s}" % inc_name)
        main.append("")

        # Forward declarations of about one routine in twelve.
        top = []
        heading_total = self.headings_left
        forwards = max(1, heading_total // 13)
        for _ in range(forwards):
            routine = self.make_routine(1, None)
            # The heading of a forwarded routine's body counts as a call of its forward
            # entry from the routine before it; as a tier 0 routine it adds one line
            # under that routine in the flow diagram, not a further chain of calls.
            routine.tier = 0
            top.append(routine)
        main.append("{ Forward declarations }")
        for routine in top:
            main.append(self.heading(routine) + " forward;")
            self.headings_left -= 1
        self.visible = list(top)
        main.append("")

        # Routines: the top-level ones in order, a few groups in include files. The
        # main body takes about 4 per cent of the lines.
        body_lines = max(20, n // 25)
        fixed = len(main) + len(decl_inc) + body_lines + 4
        groups = 3 if n >= 4000 else 1
        routine_lines_total = n - fixed - 2 * groups
        pending = list(top)  # forwarded routines still to be defined
        routine_blocks = []
        made = 0
        while self.headings_left > len(pending):
            self.reserved = len(pending)
            left = routine_lines_total - made
            if left < 40:
                break
            share = max(30, left // max(1, self.headings_left - len(pending)))
            size = max(30, int(share * r.uniform(0.6, 1.4)))
            size = min(size, left)
            if pending and r.random() < 0.5:
                routine = pending.pop(0)
                self.visible.remove(routine)
            else:
                routine = self.make_routine(1, None)
            lines = self.routine_lines(routine, size, list(self.global_ints),
                                       list(self.global_ints), list(self.visible))
            self.visible.append(routine)
            routine_blocks.append([""] + lines)
            made += len(lines) + 1
        for routine in pending:  # forwarded routines must be defined
            lines = self.routine_lines(routine, 30, list(self.global_ints), list(self.global_ints),
                                       list(self.visible))
            routine_blocks.append([""] + lines)
            made += len(lines) + 1

        # Put a few runs of routines into include files.
        per_group = max(1, len(routine_blocks) // (groups * 4))
        placed = []
        for g in range(groups):
            start = (g * 2 + 1) * len(routine_blocks) // (groups * 2 + 1)
            placed.append((start, min(len(routine_blocks), start + per_group), g))
        i = 0
        for start, end, g in placed:
            while i < start:
                main += routine_blocks[i]
                i += 1
            name = "%s_%d.inc" % (self.base, g + 1)
            inc = []
            while i < end:
                inc += routine_blocks[i]
                i += 1
            self.includes.append((name, inc))
            main.append("{$I %s}" % name)
            main.append("")
        while i < len(routine_blocks):
            main += routine_blocks[i]
            i += 1

        # The main body pads the program to the exact size.
        main.append("")
        main += self.block_comment(0, "Main program")
        total = len(main) + sum(len(lines) for _, lines in self.includes)
        body = n - total - 2
        ctx = {
            "names": list(self.global_ints),
            "writable": list(self.global_ints),
            "leaf_calls": [c for c in self.visible if c.tier == 0],
            "other_calls": [c for c in self.visible if c.tier > 0],
            "loopvars": self.global_ints[:3],
            "busy": set(),
        }
        self.near, self.near_writable = [], []
        main.append("begin")
        main += self.statements(2, ctx, max(1, body))
        main.append("end.")
        # The statement writer may end a block a line or two past its budget.
        excess = len(main) + sum(len(lines) for _, lines in self.includes) - n
        while excess > 0 and len(main) > 3:
            # Drop one-line statements from the end of the body.
            k = len(main) - 2
            while k > 0 and not self.droppable(main[k]):
                k -= 1
            if k <= 0:
                break
            del main[k]
            excess -= 1
        return main

    @staticmethod
    def droppable(line):
        stripped = line.strip()
        return (line.startswith("  ") and not line.startswith("   ") and stripped.endswith(";")
                and not stripped.startswith(("end", "until")) and " do" not in stripped
                and " then" not in stripped and " of" not in stripped)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", required=True, help="directory for the files")
    parser.add_argument("--name", required=True,
                        help="base name, at most 8 characters (the listed name is cut at 15)")
    parser.add_argument("--lf", action="store_true",
                        help="end lines with LF alone (default: CR LF, as the dialect's files)")
    args = parser.parse_args()
    if len(args.name) > 8 or not args.name.isalnum():
        parser.error("--name must be at most 8 letters and digits")
    if args.lines < 200 or args.lines > 32700:
        parser.error("--lines must be from 200 to 32700 (line numbers are 16-bit)")
    gen = Generator(args.lines, args.seed, args.name)
    main_lines = gen.build()
    end = "\n" if args.lf else "\r\n"
    os.makedirs(args.out, exist_ok=True)
    written = []
    for name, lines in [(args.name + ".pas", main_lines)] + gen.includes:
        path = os.path.join(args.out, name)
        with open(path, "w", newline="", encoding="ascii") as f:
            f.write("".join(line + end for line in lines))
        written.append(path)
    total = sum(len(lines) for lines in [main_lines] + [l for _, l in gen.includes])
    if total != args.lines:
        print("generate.py: made %d lines, not %d" % (total, args.lines), file=sys.stderr)
        sys.exit(1)
    print(" ".join(written))


if __name__ == "__main__":
    main()
