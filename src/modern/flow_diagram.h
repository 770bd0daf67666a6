#pragma once

// The flow diagram of a modern listing, read from its program model: the tree of calls
// from the main block (a program's body, a unit's initialization and finalization)
// down, each routine under its caller with the routines it calls in their order. Any
// number of routines: the tree follows the model's calls, not the procedure table.
// Folded (the dialect's form) each routine's subtree is printed once and a later call
// of it is one line naming the page of that subtree; under each routine a callee shows
// once. The full form (--flow=full) prints every call's subtree, up to the flow
// diagram's last page (flow_diagram.h's kLastFlowPage).

namespace corvex {

struct RunContext;

void PrintModernFlowDiagram(RunContext& ctx);

}  // namespace corvex
