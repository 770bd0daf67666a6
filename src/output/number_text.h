// Numbers as right-aligned decimal text: written into a field, appended, and kept from
// call to call for numbers that go up by one (the line numbers of the listing). Where
// the numbers are written is for the callers.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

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

// A number's decimal text right-aligned in a field, as FormatRightAligned writes it,
// kept from call to call: the numbers listed go up by one from line to line, and the
// text of the next number is made by counting up in the digits of the last.
class CountedNumberText {
 public:
  static constexpr std::size_t kCapacity = 24;  // bytes WriteAt writes
  // width: at most 20 columns.
  explicit CountedNumberText(int width) : width_(width) {}
  // Writes kCapacity bytes at `out`, the text of `value` first; returns its length.
  std::size_t WriteAt(char* out, long value) {
    if (length_ == 0 || value != value_) Renew(value);
    std::memcpy(out, text_.data(), kCapacity);
    return length_;
  }
  // The text of `value`, valid until the next call. Read byte by byte just after it was
  // counted up, it costs no wait for the bytes stored one at a time.
  std::string_view Text(long value) {
    if (length_ == 0 || value != value_) Renew(value);
    return {text_.data(), length_};
  }

 private:
  // Makes the text of `value`, counted up from the text held when it is the next number.
  void Renew(long value);
  // Makes the text of value_ + 1 from that of value_, when it has no more characters.
  bool CountUp();
  int width_;
  long value_ = 0;
  std::size_t length_ = 0;  // 0 while no text is held
  std::array<char, kCapacity> text_{};
};

}  // namespace corvex
