// The flow diagram report: the tree of calls from the main program down, page by page.
// The flow chains it walks are made by analysis/procedure_headings.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/procedure_headings.h"

namespace corvex {

struct RunContext;

inline constexpr int kFlowPathSize = 50;
// The full diagram prints a tree, which a small program calling each routine twice can
// make exponentially large; it ends at the highest page number a listing can name, so
// it writes at most 9999 pages of 75 lines, each found by a walk of the records of one
// routine's body.
inline constexpr int kLastFlowPage = 9999;
// A flow record's code is its table position plus 300 times its nesting depth.
inline constexpr int kFlowLevelFactor = 300;

// The routines on the path from the main program to the routine being printed.
struct FlowPath {
  std::array<std::int16_t, kFlowPathSize + 1> entries{};  // 1-based
  std::int16_t flowDepth = 0;

  // Looked up once per diagram, since the chains no longer change once the source has
  // been read: the first record of the flowHead chain for each table position, and for
  // each position the entry whose heading is printed for it (a routine declared
  // FORWARD is printed from the later heading of its body).
  bool indexed = false;
  // Set when the diagram reached its last page: the tree is printed no further.
  bool cutAtLastPage = false;
  std::array<std::int32_t, kFlowLevelFactor> firstRecord{};
  std::array<std::int16_t, kMaxProcedures + 1> printedEntry{};

  // The folded form: each routine's subtree is printed once, and a later call of it is
  // one line that names the page its subtree stands on. Under each routine a callee
  // shows once, however often the body calls it. So the diagram holds at most one line
  // per distinct call of the main block and per distinct caller and callee pair.
  bool folded = false;
  std::array<std::int16_t, kFlowLevelFactor> subtreePage{};  // 0: not printed yet
  std::array<bool, kFlowLevelFactor> subtreeHasCalls{};
};

// Whether the run prints the flow diagram, and whether in the folded form: --flow=full
// or --flow=folded, else the dialect's form (the classic dialect's is the full one).
bool FlowDiagramAsked(const RunContext& ctx);
bool FlowDiagramFolded(const RunContext& ctx);

void PrintFlowDiagram(RunContext& ctx);
void PrintFlowTree(RunContext& ctx, std::int16_t index);
bool IsOnPath(const RunContext& ctx, std::int16_t index);

}  // namespace corvex
