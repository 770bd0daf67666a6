#pragma once

// The modern dialect's dot commands: only in the comment form at the start of a line,
// {.PA}, {.PN 1}, {.PO 3}, {.HE}, {..INDEX}, so that no line of a program (such as
// "  G.Height := 1") is ever read as one.

namespace corvex {

struct RunContext;

// Obeys the dot command of the current line, if it is one.
void ApplyModernDotCommands(RunContext& ctx);

}  // namespace corvex
