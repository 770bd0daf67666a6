// The listing of a line's runs of identifier characters (see line_runs.h).
#include "analysis/line_runs.h"

#include <bit>
#include <cstdint>

#include "text/identifier_runs.h"

namespace corvex {

void FillLineRuns(LineRuns& runs, std::string_view line) {
  runs.filled = true;
  runs.count = 0;
#ifndef NDEBUG
  runs.line.assign(line);
#endif
  runs.complete = false;
  const std::size_t size = line.size();
  // A run takes a character and, but at the line's end, one more after it.
  if (size > 2 * LineRuns::kCapacity) return;
  // The starts and the ends (the place after a run's last character) of 64 places at a
  // time, from the places where the line changes between identifier characters and
  // others; the starts and the ends come in the same order, one of each for a run.
  std::size_t starts = 0;
  std::size_t ends = 0;
  std::uint64_t before = 0;  // 1 when the place before the 64 is an identifier character
  for (std::size_t at = 0; at < size; at += 64) {
    const std::uint64_t places = IdentifierPlaces(line, at);
    const std::uint64_t shifted = places << 1 | before;
    std::uint64_t startBits = places & ~shifted;
    // Past the line's end the places are clear: a run that ends the line within the 64
    // ends before the place of its size.
    std::uint64_t endBits = ~places & shifted;
    for (; startBits != 0; startBits &= startBits - 1) {
      runs.starts[starts++] = static_cast<std::uint16_t>(at + static_cast<std::size_t>(std::countr_zero(startBits)));
    }
    for (; endBits != 0; endBits &= endBits - 1) {
      runs.ends[ends++] = static_cast<std::uint16_t>(at + static_cast<std::size_t>(std::countr_zero(endBits)));
    }
    before = places >> 63;
  }
  // A run that reaches the end of the line after 64 places ends there.
  if (before != 0 && size % 64 == 0) runs.ends[ends++] = static_cast<std::uint16_t>(size);
  runs.count = static_cast<std::uint16_t>(starts);
  runs.complete = true;
}

}  // namespace corvex
