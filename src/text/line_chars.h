// The bytes of a source file as the characters of a line: the top bit cleared, the code
// 31 read as '-', up to the byte that ends the line (one that reads as a line feed) or
// the file (the byte 26). Sixteen bytes at a time with SSE2, a plain version beside it.
// Files, buffers and include files are the reader's (driver/source_reader).
#pragma once

#include <cstddef>
#include <string_view>

namespace corvex {

// The character a byte of the file stands for in a line.
inline char LineChar(unsigned char raw) {
  const auto byte = static_cast<unsigned char>(raw & 127);
  return static_cast<char>(byte == 31 ? '-' : byte);
}

// Whether a byte of the file ends the line (it reads as a line feed) or the file (26).
inline bool EndsLineOrFile(unsigned char raw) { return (raw & 127) == 10 || raw == 26; }

// Appends to kept[0...count - 1] the characters of the bytes of `raw` before the first
// that ends the line or the file, as long as count stays below `capacity`: the
// characters past that are dropped. `kept` holds capacity + 16 characters. Returns the
// index of that byte in `raw`, or its size when there is none.
std::size_t TakeLineChars(std::string_view raw, char* kept, std::size_t& count, std::size_t capacity);

namespace plain {
// TakeLineChars, one byte at a time.
std::size_t TakeLineChars(std::string_view raw, char* kept, std::size_t& count, std::size_t capacity);
}  // namespace plain

}  // namespace corvex
