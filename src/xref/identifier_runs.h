#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/identifier_places.h"

namespace corvex {

// Calls run(start, end) for each run of identifier characters text[start...end - 1]
// from index `from` on (a run that begins before `from` counts from there), in order,
// until a call returns false. False when a call stopped the walk. The runs are found
// from the places where the text changes between identifier characters and others, 64
// places at a time.
template <typename Run>
bool ForEachIdentifierRun(std::string_view text, std::size_t from, Run&& run) {
  const std::size_t size = text.size();
  std::uint64_t before = 0;  // 1 when the place before the 64 is an identifier character
  std::size_t start = 0;
  for (std::size_t at = from; at < size; at += 64) {
    const std::uint64_t places = IdentifierPlaces(text, at);
    for (std::uint64_t changes = places ^ (places << 1 | before); changes != 0; changes &= changes - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(changes));
      if ((places >> k & 1) != 0) {
        start = at + k;
      } else if (!run(start, at + k)) {
        return false;
      }
    }
    before = places >> 63;
  }
  // A run that reaches the end of the text after 64 places ends there.
  if (before != 0 && (size - from) % 64 == 0) return run(start, size);
  return true;
}

}  // namespace corvex
