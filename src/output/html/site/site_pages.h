#pragma once

// The pages of a book's HTML site: one page per file, its lines numbered as an editor
// numbers them, each line an anchor ("#L12"), each name that leads to a routine a link to
// that routine's line in its page; and index.html with the files and the routines of
// each file, with a filter over them. Every link is relative and needs no script; the
// filter is the only script.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvex::site {

// The page name of a book file: its path with each '/' as '_' and ".html" after
// ("units/tally.pas" -> "units_tally.pas.html"); `taken` makes it unique.
std::string PageName(std::string_view path, std::vector<std::string>& taken);

struct Link {
  std::uint32_t line;    // from 1
  std::uint32_t column;  // byte from 0
  std::uint32_t length;
  std::string href;      // "geo.pas.html#L15"
};

// The page of one file: `text` whole, `links` in text order, `routineLines` the lines
// where its routine headings stand.
void WriteFilePage(std::string& out, std::string_view path, std::string_view text, const std::vector<Link>& links,
                   const std::vector<std::uint32_t>& routineLines);

struct IndexRoutine {
  std::string spelling;
  std::uint32_t line;
};

struct IndexFile {
  std::string path;
  std::string page;
  std::uint32_t lineCount;
  std::vector<IndexRoutine> routines;
};

void WriteIndexPage(std::string& out, std::string_view title, const std::vector<IndexFile>& files);

}  // namespace corvex::site
