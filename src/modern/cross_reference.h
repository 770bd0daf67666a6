#pragma once

// The cross-reference of a modern listing, read from its program model: one row for
// each heading (a prototype and its body are two rows; each overload has its own),
// sorted by name, with the page of the heading and the lines of the calls. A
// prototype whose routine has its body listed is superseded: its page is negative, and
// the calls are on the body's row. Names are never cut: the name column is as wide as
// the longest name (35 at least).

namespace corvex {

struct RunContext;

// Whether the modern cross-reference has a row to print.
bool ModernCrossReferenceHasRows(const RunContext& ctx);
void PrintModernCrossReference(RunContext& ctx);

}  // namespace corvex
