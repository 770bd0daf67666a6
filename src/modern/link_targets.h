#pragma once

// Where the page references of one modern file lead in a hypertext form of its
// listing. The first pass knows every heading, so a reference leads to the line of the
// routine's body whether that body is listed before or after the call, for any number
// of routines.

namespace corvex {

struct RunContext;

// When the facts are gathered for a single file whose first pass filled the model:
// every heading row of the model becomes a target of the facts (the row's place among
// them), and the references of the listing's pass name their targets.
void TakeFileLinkTargets(RunContext& ctx);

}  // namespace corvex
