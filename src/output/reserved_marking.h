// Reserved-word marking of an output line (see reserved_marking.cpp). Which words are
// reserved is analysis/reserved_words; writing the line is output/line_output's.
#pragma once

#include <cstddef>
#include <string>

namespace corvex {

struct RunContext;

// Marks the reserved words of `text` as the options ask, judged by the analysed line's
// comment mask.
void MarkReservedWords(RunContext& ctx, std::string& text);
// Marks the reserved words of an output line about to be written; sourceAt as for
// DrawStructureBars: the source line's mask serves when the line is that line behind
// its prefix, else the mask of the output line itself is made.
void MarkOutputLine(RunContext& ctx, std::string& line, std::size_t sourceAt);

}  // namespace corvex
