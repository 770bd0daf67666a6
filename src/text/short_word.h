// Words of up to fifteen bytes held in sixteen (the form the reserved-word table keeps),
// and a short run of identifier characters of a text read sixteen bytes at a time from
// within the text: packed in upper case, copied, or upper-cased in place. A plain
// version stands beside the fast one. Which words are reserved is in analysis/.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/upper_case.h"
#include "text/upper_name.h"

namespace corvex {

// A word of 1 to 15 bytes in sixteen: its bytes, zero bytes after them, and its length
// in the last byte. All zero for no word.
struct PackedWord {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const PackedWord&) const = default;
};

// The word of `length` bytes at `word`, which holds sixteen bytes, those after the word
// zero.
inline PackedWord PackWord(const char* word, std::size_t length) {
  unsigned char bytes[16];
  std::memcpy(bytes, word, 16);
  bytes[15] = static_cast<unsigned char>(length);
  PackedWord packed;
  std::memcpy(&packed.low, bytes, 8);
  std::memcpy(&packed.high, bytes + 8, 8);
  return packed;
}

namespace plain {

// ShortWord, one byte at a time.
class ShortWord {
 public:
  ShortWord(char* data, std::size_t /*size*/, std::size_t start, std::size_t length)
      : at_(data + start), length_(length) {}
  PackedWord PackedUpper() const {
    char upper[16] = {};
    UpperInto(upper);
    return PackWord(upper, length_);
  }
  std::size_t length() const { return length_; }
  void CopyInto(char* out, bool upper) const {
    if (upper) {
      UpperInto(out);
    } else {
      std::memcpy(out, at_, length_);
    }
  }
  void UpperInPlace() { UpperInto(at_); }

 private:
  void UpperInto(char* out) const {
    for (std::size_t k = 0; k < length_; ++k) out[k] = static_cast<char>(UpperByte(static_cast<unsigned char>(at_[k])));
  }
  char* at_;
  std::size_t length_;
};

}  // namespace plain

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// A word of 2 to 15 identifier characters of a text, read sixteen bytes at a time from
// within the text: from the word's start when the text holds sixteen bytes from there,
// else those that end with the word, else a copy.
class ShortWord {
 public:
  ShortWord(char* data, std::size_t size, std::size_t start, std::size_t length)
      : at_(data + start), length_(length) {
    if (start + 16 <= size) {
      place_ = Place::kFromStart;
      bytes_ = Load16(at_);
    } else if (start + length >= 16) {
      place_ = Place::kToEnd;
      bytes_ = ShiftDown(Load16(at_ + length - 16), 16 - length);
    } else {
      char copy[16] = {};
      std::memcpy(copy, at_, length);
      bytes_ = Load16(copy);
    }
    // The bytes past the word are cleared.
    if (length <= 8) {
      bytes_.low &= ~std::uint64_t{0} >> (64 - 8 * length);
      bytes_.high = 0;
    } else {
      bytes_.high &= ~std::uint64_t{0} >> (64 - 8 * (length - 8));
    }
    // The bits that UpperIdentifierBlock clears.
    const auto lowerBits = [](std::uint64_t block) { return block ^ UpperIdentifierBlock(block); };
    toUpper_ = {lowerBits(bytes_.low), lowerBits(bytes_.high)};
  }

  // The word in upper case, packed.
  PackedWord PackedUpper() const {
    const Bytes16 upper = bytes_ ^ toUpper_;
    return {upper.low, upper.high | static_cast<std::uint64_t>(length_) << 56};
  }

  std::size_t length() const { return length_; }

  // Writes the word as the text holds it, or in upper case, at `out`, which holds
  // sixteen bytes.
  void CopyInto(char* out, bool upper) const { Store16(out, upper ? bytes_ ^ toUpper_ : bytes_); }

  // Upper-cases the word in the text.
  void UpperInPlace() {
    if (!toUpper_.Any()) return;
    if (place_ == Place::kFromStart) {
      Store16(at_, Load16(at_) ^ toUpper_);
    } else if (place_ == Place::kToEnd) {
      char* const from = at_ + length_ - 16;
      Store16(from, Load16(from) ^ ShiftUp(toUpper_, 16 - length_));
    } else {
      char upper[16];
      CopyInto(upper, true);
      std::memcpy(at_, upper, length_);
    }
  }

 private:
  // Sixteen bytes as two blocks: the first byte is the lowest of `low`.
  struct Bytes16 {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    Bytes16 operator^(Bytes16 other) const { return {low ^ other.low, high ^ other.high}; }
    bool Any() const { return (low | high) != 0; }
  };
  static Bytes16 Load16(const char* at) {
    Bytes16 bytes;
    std::memcpy(&bytes.low, at, 8);
    std::memcpy(&bytes.high, at + 8, 8);
    return bytes;
  }
  static void Store16(char* at, Bytes16 bytes) {
    std::memcpy(at, &bytes.low, 8);
    std::memcpy(at + 8, &bytes.high, 8);
  }
  // The bytes moved `count` (1 to 15) places towards the first; zero bytes come in last.
  static Bytes16 ShiftDown(Bytes16 bytes, std::size_t count) {
    if (count >= 8) return {bytes.high >> (8 * (count - 8)), 0};
    return {bytes.low >> (8 * count) | bytes.high << (64 - 8 * count), bytes.high >> (8 * count)};
  }
  // The bytes moved `count` (1 to 15) places towards the last; zero bytes come in first.
  static Bytes16 ShiftUp(Bytes16 bytes, std::size_t count) {
    if (count >= 8) return {0, bytes.low << (8 * (count - 8))};
    return {bytes.low << (8 * count), bytes.high << (8 * count) | bytes.low >> (64 - 8 * count)};
  }

  enum class Place { kFromStart, kToEnd, kCopied };
  char* at_;
  std::size_t length_;
  Place place_ = Place::kCopied;
  Bytes16 bytes_;    // the word, zero bytes after it
  Bytes16 toUpper_;  // bit 5 of each lower-case letter
};
#else
using ShortWord = plain::ShortWord;
#endif

}  // namespace corvex
