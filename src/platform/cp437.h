// Code page 437 characters as UTF-8 text, for the terminal and the HTML page. Which
// bytes are shown where is for the callers.
#pragma once

#include <string>
#include <string_view>

namespace corvex {

// The UTF-8 text of a code page 437 character as the PC screen showed it. Codes 0 to
// 31 and 127 give their glyphs (code 0 a blank), so nothing returned is a control code.
std::string_view Cp437Glyph(unsigned char code);

// The code page 437 code whose glyph is the Unicode character `character`, or '?' when
// the page has none; an ASCII character is its own code.
unsigned char Cp437CodeOf(char32_t character);

// Turns the UTF-8 text `utf8` into code page 437 codes appended to `out`, for a screen
// of such cells. `pending` holds the first bytes of a character that a piece of text
// cut; a byte that is no part of UTF-8 shows as '?', an invisible format character
// (text/invisible_format.h) as its name "<U+202E>".
void Utf8ToCp437(std::string_view utf8, std::string& pending, std::string& out);

}  // namespace corvex
