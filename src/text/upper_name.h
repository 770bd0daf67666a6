// Names as the cross references keep them: a run of identifier characters copied in
// upper case with its hash made on the way, eight bytes at a time (a plain version
// beside it), the hash itself, and the eight-byte head a name is sorted by. Which names
// are kept and how they are looked up is in xref/.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/upper_case.h"

namespace corvex {

// A hash of names, eight bytes at a time, each block mixed in by a multiplication.
struct NameHash {
  std::uint64_t operator()(std::string_view name) const {
    std::uint64_t hash = Start(name.size());
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) hash = Mix(hash, Block(name.data() + i));
    std::uint64_t tail = 0;
    if (name.size() >= 8) {
      tail = Block(name.data() + name.size() - 8);  // the last eight, again
    } else {
      for (; i < name.size(); ++i) tail = tail << 8 | static_cast<unsigned char>(name[i]);
    }
    return Finish(hash, tail);
  }

  // The steps, for callers that make the blocks themselves: Start, Mix for each whole
  // block, Finish with the tail (the last eight bytes again, or for a name of fewer than
  // eight the bytes as a number, the first the highest).
  static std::uint64_t Start(std::size_t size) { return 0x9E3779B97F4A7C15ULL ^ size; }
  static std::uint64_t Mix(std::uint64_t hash, std::uint64_t block) {
    hash = (hash ^ block) * 0xFF51AFD7ED558CCDULL;
    return hash ^ (hash >> 32);
  }
  static std::uint64_t Finish(std::uint64_t hash, std::uint64_t tail) {
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 29);
  }
  static std::uint64_t Block(const char* bytes) {
    std::uint64_t block;
    std::memcpy(&block, bytes, sizeof block);
    return block;
  }
};

// The upper-case form of a run of identifier characters with its NameHash (see
// MakeUpperName).
struct UpperName {
  static constexpr std::size_t kCapacity = 40;
  char text[kCapacity];
  std::size_t size = 0;
  std::uint64_t hash = 0;
  std::string_view View() const { return std::string_view(text, size); }
};

// Among identifier characters (letters, digits, '_') only 'a'..'z' have both bit 6 and
// bit 5 set: in eight of them, those lose bit 5.
inline std::uint64_t UpperIdentifierBlock(std::uint64_t block) {
  return block ^ ((block >> 1) & block & 0x2020202020202020ULL);
}

namespace plain {

// MakeUpperName, one byte at a time.
inline void MakeUpperName(std::string_view text, std::size_t start, std::size_t length, UpperName& name) {
  for (std::size_t i = 0; i < length; ++i) {
    name.text[i] = static_cast<char>(UpperByte(static_cast<unsigned char>(text[start + i])));
  }
  name.size = length;
  name.hash = NameHash{}(name.View());
}

}  // namespace plain

// Fills `name` with the `length` identifier characters of `text` from `start` on
// (length at most UpperName::kCapacity), in upper case, and their hash. Reads no byte
// outside the text: a short name is taken from the eight bytes of the text around it.
inline void MakeUpperName(std::string_view text, std::size_t start, std::size_t length, UpperName& name) {
  if constexpr (std::endian::native != std::endian::little) {
    return plain::MakeUpperName(text, start, length, name);
  }
  const char* word = text.data() + start;
  name.size = length;
  std::uint64_t hash = NameHash::Start(length);
  if (length >= 8) {
    for (std::size_t i = 0; i + 8 <= length; i += 8) {
      const std::uint64_t block = UpperIdentifierBlock(NameHash::Block(word + i));
      std::memcpy(name.text + i, &block, 8);
      hash = NameHash::Mix(hash, block);
    }
    const std::uint64_t tail = UpperIdentifierBlock(NameHash::Block(word + length - 8));
    std::memcpy(name.text + length - 8, &tail, 8);
    name.hash = NameHash::Finish(hash, tail);
    return;
  }
  if (length == 0) {
    name.hash = NameHash::Finish(hash, 0);
    return;
  }
  // The eight bytes that end where the name ends, or those that begin the text when the
  // name ends before them, or a copy of a text shorter than eight.
  std::uint64_t window = 0;
  std::size_t offset = start;  // of the name in the window
  if (text.size() >= 8) {
    const std::size_t from = start + length >= 8 ? start + length - 8 : 0;
    window = NameHash::Block(text.data() + from);
    offset = start - from;
  } else {
    std::memcpy(&window, text.data(), text.size());
  }
  const std::uint64_t block = UpperIdentifierBlock(window >> (8 * offset) & (~std::uint64_t{0} >> (64 - 8 * length)));
  std::memcpy(name.text, &block, 8);
  // The tail has the first character highest: the bytes reversed, moved to the bottom.
  name.hash = NameHash::Finish(hash, __builtin_bswap64(block) >> (64 - 8 * length));
}

// The four bytes from `at`, each with bit 5 set (a letter in either case gives the
// same), as one number: a name's last four, in the form its chain is found by.
inline std::uint32_t CaseFoldedFour(const char* at) {
  std::uint32_t four;
  std::memcpy(&four, at, sizeof four);
  return four | 0x20202020U;
}

// The eight characters of a name from `at` on as a number, the first the highest, with
// zero bytes for the places past its end: where the numbers of two names differ, they
// are in the names' order. (Names are made of identifier characters, never of the zero
// byte.)
inline std::uint64_t NameHead(std::string_view name, std::size_t at) {
  std::uint64_t head = 0;
  for (std::size_t i = at; i < name.size() && i < at + 8; ++i) {
    head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * (i - at));
  }
  return head;
}

}  // namespace corvex
