#pragma once

// The reports of a book, after its last file, read from the program model in which the
// calls between the files are joined: the cross-reference of every routine with a body
// in every file, named with its unit ("GEO.AREA", "SHAPES.TCIRCLE.AREA"), with the page
// of its body and every line that calls it as file and line; and the flow diagram from
// the program's main block through the calls into the units, each routine's calls shown
// once (a later call of it is one line naming its page); and the variable index.

namespace corvex {
struct RunContext;
}

namespace corvex::book {

// Whether the model holds a routine the reports would name.
bool BookReportsHaveRows(const RunContext& ctx);

void PrintBookCrossReference(RunContext& ctx);
void PrintBookFlow(RunContext& ctx);

// The variable index of a book: every variable and constant each file declares outside
// its routines and types, with the unit (or program) that declares it, the line, and its
// uses in every file as file and line (a unit's interface names are used by the files
// that use the unit).
void PrintBookVariableIndex(RunContext& ctx);

}  // namespace corvex::book
