// The search for an upper-case word in a text of either case.
#include "text/byte_search.h"

#include "text/upper_case.h"

namespace corvex {

std::size_t FindUpper(std::string_view text, std::size_t from, std::string_view word) {
  if (word.size() > text.size() || from > text.size() - word.size()) {
    return word.empty() && from <= text.size() ? from : std::string_view::npos;
  }
  const auto first = static_cast<unsigned char>(word.empty() ? 0 : word[0]);
  for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
    if (word.empty()) return i;
    if (UpperByte(static_cast<unsigned char>(text[i])) == first && HoldsUpperAt(text, i, word, 1)) return i;
  }
  return std::string_view::npos;
}

}  // namespace corvex
