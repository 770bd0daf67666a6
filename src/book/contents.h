#pragma once

// The contents page(s) at the front of a book: every file with the page it begins on,
// then the routines of each file with the page of their headings.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {
struct RunContext;
}

namespace corvex::book {

struct ContentsRoutine {
  std::string name;
  std::int16_t page = 0;
  std::uint32_t line = 0;  // the heading's line number in its file's listing; 0 when not known
  std::uint32_t headingRow = UINT32_MAX;  // the modern analysis's row of the heading in its file
};

// One file of the book as the contents names it.
struct Chapter {
  std::string path;
  std::int16_t firstPage = 0;
  std::vector<ContentsRoutine> routines;
  // The routines the file declares without a body (external, abstract, of an
  // interface): what a call of them refers to, though the contents do not name them.
  std::vector<ContentsRoutine> declarations;
};

// Writes the contents from the current page on, with the heading block on each of its
// pages; ends at the foot of its last page (the next text begins a new page).
void WriteContents(RunContext& ctx, const std::vector<Chapter>& chapters);

}  // namespace corvex::book
