#pragma once

// The modern dialect's listed line: the number prefix, the source line (UTF-8), the
// structure bars and corners as UTF-8 box-drawing characters, the reserved words
// marked, all counted in characters and cut after 255 of them; the line is then
// written as every listed line is (line_output.h).

#include <string_view>

namespace corvex {

struct RunContext;

// Writes the current source line behind its number prefix.
void WriteModernSourceLine(RunContext& ctx);

// The UTF-8 text of a bar or box character of the printer definition: a code of 128
// or more is taken as code page 437, as the printers and screens the codes were made
// for show it.
std::string_view BoxCharacter(unsigned char code);

}  // namespace corvex
