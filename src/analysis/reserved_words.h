#pragma once

#include <string_view>
#include <unordered_set>

namespace corvex {

// The reserved words and standard identifiers of the listed dialect, in upper case,
// and the empty text.
struct ReservedWordTable {
  std::unordered_set<std::string_view> words;
};

void FillReservedWords(ReservedWordTable& table);
// Exact, case-sensitive: callers upper-case the word first.
bool IsReserved(const ReservedWordTable& table, std::string_view word);

}  // namespace corvex
