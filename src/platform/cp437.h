// Code page 437 characters as UTF-8 text, for the terminal and the HTML page. Which
// bytes are shown where is for the callers.
#pragma once

#include <string_view>

namespace corvex {

// The UTF-8 text of a code page 437 character as the PC screen showed it. Codes 0 to
// 31 and 127 give their glyphs (code 0 a blank), so nothing returned is a control code.
std::string_view Cp437Glyph(unsigned char code);

}  // namespace corvex
