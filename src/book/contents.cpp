/*
 * Writes the contents of a book: a table of files with their first pages, then the routines of
 * each file with theirs. The page numbers must already be in the chapters, since nothing is worked
 * out here.
 */
#include "book/contents.h"

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/number_text.h"
#include "output/page_heading.h"

namespace corvex::book {
namespace {

void Line(RunContext& ctx, std::string text) {
  if (PageIsFull(ctx, 70)) StartNewPage(ctx, PageForm::kReport);
  if (!ctx.page.outputPaused) WriteListingLine(ctx, std::move(text));
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}

}  // namespace

// The caller sets the page number and page line first. The line count depends on the chapters
// alone, not on their page numbers: two files, one with three routines and one with none, take 4 +
// 2 + 2 + 3 = 11 lines.
void WriteContents(RunContext& ctx, const std::vector<Chapter>& chapters) {
  // The contents are plain text: no word in them is marked as reserved.
  ListingOptions& options = ctx.options;
  const bool upper = options.reservedUpperCase;
  const bool hilite = options.hiliteReserved;
  options.reservedUpperCase = false;
  options.hiliteReserved = false;

  WritePageHeading(ctx);
  Line(ctx, "                                    Contents");
  Line(ctx, "");
  Line(ctx, " page  file");
  Line(ctx, " ____  ____");
  for (const Chapter& chapter : chapters) Line(ctx, RightAligned(chapter.firstPage, 5) + "  " + chapter.path);
  for (const Chapter& chapter : chapters) {
    if (chapter.routines.empty()) continue;
    Line(ctx, "");
    Line(ctx, "       " + chapter.path);
    for (const ContentsRoutine& routine : chapter.routines) {
      Line(ctx, RightAligned(routine.page, 5) + "    " + routine.name);
    }
  }
  // Put back because the chapters listed next use the same options.
  options.reservedUpperCase = upper;
  options.hiliteReserved = hilite;
}

}  // namespace corvex::book
