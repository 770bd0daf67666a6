// What the reports that read the program model share: the order of the procedure
// cross-reference, the pages they are printed on (each begins on a page of its own,
// with a column heading repeated on every page) and the links of their rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/program_model.h"
#include "output/listing_facts.h"

namespace corvex {

struct RunContext;

// The routines in the order of the procedure cross-reference: by name in byte order,
// then by page, then in the order they were found.
std::vector<model::RoutineId> CrossReferenceOrder(const model::ProgramModel& program);

// Where a place of the model was listed, as the line number the links of the listing
// lead to (0 when the run does not know it).
class ListedLines {
 public:
  explicit ListedLines(const RunContext& ctx);
  std::int16_t Of(const model::Place& place) const;

 private:
  std::unordered_map<std::uint64_t, std::int16_t> lines_;
  bool oneFile_ = false;
};

// A report on pages of its own: `heading` is printed under the page heading on each.
class ModelReport {
 public:
  ModelReport(RunContext& ctx, Report report, std::vector<std::string> heading);
  // Adds the row's name span (a link to the routine's line and page) and page span.
  void LinkRoutine(std::size_t column, std::size_t length, const model::Place& place, model::Page page);
  void LinkPage(std::size_t column, std::size_t length, model::Page page);
  // Writes a row, starting a new page first when the page is full.
  void Row(std::string row);
  bool Stopped() const;

 private:
  void StartPage();
  RunContext& ctx_;
  std::vector<std::string> heading_;
  ListedLines lines_;
};

// The name of a caller: a routine's, or the main block of the file the call stands in.
std::string CallerName(const model::ProgramModel& program, const model::Call& call);

// `text` padded with blanks to `width` columns (a longer text is kept whole).
std::string Padded(std::string_view text, std::size_t width);

}  // namespace corvex
