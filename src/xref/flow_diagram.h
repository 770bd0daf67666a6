#pragma once

#include <array>
#include <cstdint>

namespace corvex {

struct RunContext;

inline constexpr int kFlowPathSize = 50;

// The routines on the path from the main program to the routine being printed.
struct FlowPath {
  std::array<std::int16_t, kFlowPathSize + 1> entries{};  // 1-based
  std::int16_t flowDepth = 0;
};

void PrintFlowDiagram(RunContext& ctx);
void PrintFlowTree(RunContext& ctx, std::int16_t index);
bool IsOnPath(const RunContext& ctx, std::int16_t index);

}  // namespace corvex
