// The runs of identifier characters of a line, found once and listed, so that every step
// that reads the line's words (the call scan, the declaration and use scans, the watch
// for Object Pascal and the reserved-word marking) takes them from the list instead of
// walking the line again. Which line is listed, and when the list is current, is the
// word scan's (analysis/word_scan.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvex {

struct LineRuns {
  // A line of 255 characters holds at most 128 runs.
  static constexpr std::size_t kCapacity = 128;
  // The line version (ScanState::lineVersion) the list was made for.
  std::uint64_t lineVersion = 0;
  bool filled = false;
  // False when the line is longer than a line of kCapacity runs can be: the steps then
  // walk the line themselves.
  bool complete = false;
  std::uint16_t count = 0;
  std::array<std::uint16_t, kCapacity> starts{};
  std::array<std::uint16_t, kCapacity> ends{};
#ifndef NDEBUG
  // The line the list was made from. Debug builds check it on every use.
  std::string line;
#endif
};

// Lists the runs of identifier characters of `line` (complete tells whether they fit).
void FillLineRuns(LineRuns& runs, std::string_view line);

// Calls run(start, end) for the listed runs as ForEachIdentifierRun(text, from, run)
// does for a text whose characters from `shift` on are the listed line's first `size`:
// each run with its places moved `shift` to the right, a run that begins before from
// counted from there and one that goes past the size cut there. False when a call
// stopped the walk. The list is complete.
template <typename Run>
bool ForEachListedRun(const LineRuns& runs, std::size_t from, std::size_t size, std::size_t shift, Run&& run) {
  const std::size_t first = from > shift ? from - shift : 0;  // in the line's places
  for (std::size_t k = 0; k < runs.count; ++k) {
    const std::size_t end = runs.ends[k];
    if (end <= first) continue;
    const std::size_t start = runs.starts[k] > first ? runs.starts[k] : first;
    if (start >= size) break;
    if (!run(start + shift, (end < size ? end : size) + shift)) return false;
  }
  return true;
}

}  // namespace corvex
