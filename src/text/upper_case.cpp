// Upper-casing a text eight bytes at a time, and one byte at a time.
#include "text/upper_case.h"

#include <cstdint>
#include <cstring>

namespace corvex {

namespace plain {

void UpperCaseInto(std::string_view text, std::string& upper) {
  upper.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    upper[i] = static_cast<char>(UpperByte(static_cast<unsigned char>(text[i])));
  }
}

}  // namespace plain

void UpperCaseInto(std::string_view text, std::string& upper) {
  const std::size_t size = text.size();
  if (size < 8) return plain::UpperCaseInto(text, upper);
  // Eight bytes at a time, copied and changed in one step. The bytes from 'a' to 'z'
  // (their top bit clear) lose bit 5.
  const auto upperBlock = [](const char* from, char* to) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    std::uint64_t block;
    std::memcpy(&block, from, 8);
    const std::uint64_t low = block & (kOnes * 0x7F);
    const std::uint64_t atLeastA = low + kOnes * (0x80 - 'a');
    const std::uint64_t aboveZ = low + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = atLeastA & ~aboveZ & ~block & (kOnes * 0x80);
    block ^= lower >> 2;
    std::memcpy(to, &block, 8);
  };
  upper.resize(size);
  const char* from = text.data();
  char* to = upper.data();
  for (std::size_t i = 0; i + 8 <= size; i += 8) upperBlock(from + i, to + i);
  // The last eight bytes once more: the text's own bytes, so those done already come
  // out the same.
  upperBlock(from + size - 8, to + size - 8);
}

std::string UpperCase(std::string_view text) {
  std::string upper;
  UpperCaseInto(text, upper);
  return upper;
}

}  // namespace corvex
