// Upper-casing: 'a'..'z' to 'A'..'Z', every other byte unchanged, for a byte and for a
// whole text (eight bytes at a time, with a plain version beside it). Names made upper
// case and hashed on the way are in text/upper_name.h.
#pragma once

#include <string>
#include <string_view>

namespace corvex {

inline unsigned char UpperByte(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The text with 'a'..'z' turned to 'A'..'Z'; every other byte unchanged.
std::string UpperCase(std::string_view text);
// The same, written into `upper` (whose storage is reused).
void UpperCaseInto(std::string_view text, std::string& upper);

namespace plain {
// UpperCaseInto, one byte at a time.
void UpperCaseInto(std::string_view text, std::string& upper);
}  // namespace plain

}  // namespace corvex
