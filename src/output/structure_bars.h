// Structure bars over an output line (see structure_bars.cpp). Which blocks are open is
// the line classifier's; writing the line is output/line_output's.
#pragma once

#include <cstddef>
#include <string>

namespace corvex {

struct RunContext;

// The sourceAt of an output line that is not the current source line behind its number
// prefix.
inline constexpr std::size_t kNotTheSourceLine = std::string::npos;

// Draws the bars of the open blocks and the corners of those the line opens or closes.
// sourceAt, unless kNotTheSourceLine, tells that `line` is the current source line
// behind its number prefix, from index sourceAt on: the keywords the analysis of the
// line found then serve.
void DrawStructureBars(const RunContext& ctx, std::string& line, std::size_t sourceAt);

}  // namespace corvex
