// The lines of a whole text held in memory, as the listing reads a file: each without
// its line end ("\n" or "\r\n"), numbered from 1, a last line without a line end being a
// line all the same; a UTF-8 byte order mark before the first line is no part of it.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvex {

// Calls `each(line, number)` for every line of `text`; returns the number of lines.
template <typename Each>
std::uint32_t ForEachLine(std::string_view text, Each&& each) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::uint32_t number = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find('\n', from);
    if (to == std::string_view::npos) to = text.size();
    std::string_view line = text.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    from = to + 1;
    each(line, ++number);
  }
  return number;
}

}  // namespace corvex
