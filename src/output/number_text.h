#pragma once

#include <cstddef>
#include <string>

namespace corvex {

// The widest text FormatRightAligned writes for a field of `width` columns.
constexpr std::size_t RightAlignedCapacity(int width) {
  return (width > 20 ? static_cast<std::size_t>(width) : 20) + 1;
}

// Writes the number in decimal at `out`, right-aligned in `width` columns (wider when
// it does not fit); `out` holds at least RightAlignedCapacity(width) characters.
// Returns the count of characters written.
inline std::size_t FormatRightAligned(char* out, long value, int width) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* first = end;
  unsigned long rest =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--first = '-';
  const auto count = static_cast<std::size_t>(end - first);
  std::size_t written = 0;
  for (std::size_t pad = count; pad < static_cast<std::size_t>(width > 0 ? width : 0); ++pad) {
    out[written++] = ' ';
  }
  for (const char* c = first; c != end; ++c) out[written++] = *c;
  return written;
}

inline void AppendRightAligned(std::string& out, long value, int width) {
  char text[RightAlignedCapacity(24)];
  const int field = width > 24 ? 24 : width;
  const std::size_t count = FormatRightAligned(text, value, field);
  if (width > field) out.append(static_cast<std::size_t>(width - field), ' ');
  out.append(text, count);
}

inline std::string RightAligned(long value, int width) {
  std::string text;
  AppendRightAligned(text, value, width);
  return text;
}

}  // namespace corvex
