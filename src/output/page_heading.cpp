// The page heading block and the page feed (see page_heading.h).
#include "output/page_heading.h"

#include <cstdio>

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "output/number_text.h"

namespace corvex {
namespace {

// The six lines of the heading block, or five blank ones without headings.
void WriteHeadingBlock(RunContext& ctx) {
  if (!ctx.options.pageHeadings) {
    for (int i = 0; i < 5; ++i) WriteHeadingLine(ctx, " ");
    return;
  }
  // The number fills four columns, 7 as three blanks and the digit; RightAligned widens the line
  // for 10000 and above.
  WriteHeadingLine(ctx, "Listing Program for Pascal Programs          "
                        "                                   Page" +
                            RightAligned(ctx.page.pageNumber, 4));
  WriteHeadingLine(ctx, "Date : " + ctx.stamps.dateStamp +
                            "                                                    Time  " +
                            ctx.stamps.timeStamp);
  WriteHeadingLine(ctx, "Listing File : " + ctx.options.sourceFileName);
  // Outside an include file an empty line holds the place, which keeps the block at six lines.
  WriteHeadingLine(ctx, ctx.reader.includeActive ? "Include File : " + ctx.reader.includeFileName
                                                 : std::string());
  WriteHeadingLine(ctx, "");
  WriteHeadingLine(ctx, "");
}

// The foot number and the form feed, or the screen's separator.
void WritePageEnd(RunContext& ctx) {
  if (ctx.options.listToScreen) {
    WriteListingLine(ctx, "");
    WriteListingLine(ctx, "------- Page feed -------");
    WriteListingLine(ctx, "");
    return;
  }
  if (ctx.structure.footerNumbering) {
    // Line ends fill the page from pageLine through 58: a pageLine of 50 gives nine of them, 59 or
    // more none.
    for (int line = ctx.page.pageLine; line <= 58; ++line) WriteToSink(ctx, "\n");
    // RightAligned grows past its width, so the cut keeps the field at three characters: 1234
    // becomes "123".
    const std::string number = RightAligned(ctx.structure.footerPageNumber, 3).substr(0, 3);
    // The indent follows the pitch to keep the number at nearly the same place across the paper:
    // 32 blanks at 10 per inch are 3.2 inches, 39 at 12 are 3.25. Any other pitch takes 55.
    const int blanks = ctx.options.charsPerInch == 10 ? 32 : ctx.options.charsPerInch == 12 ? 39 : 55;
    WriteListingLine(ctx, std::string(static_cast<std::size_t>(blanks), ' ') + "- " + number + " -");
  }
  // PdfListingSink finds its page starts by this form feed.
  if (!ctx.page.outputPaused) WriteToSink(ctx, "\r\x0c");
}

}  // namespace

void WriteHeadingLine(RunContext& ctx, std::string_view text) {
  WriteToSink(ctx, ctx.codes.marginText);
  WriteToSink(ctx, text);
  WriteLineEnd(ctx, text);
}

void WritePageHeading(RunContext& ctx) {
  if (ctx.page.pageLine != 1) return;
  // Both limits are inclusive.
  if (ctx.page.pageNumber < ctx.options.startingPage || ctx.page.pageNumber > ctx.options.endingPage) {
    return;
  }
  if (ctx.page.outputPaused) return;
  // The early returns stand before this mark, so a heading mark is set just when the block
  // follows, and the kText mark ends it.
  MarkListing(ctx, MarkKind::kHeading, ctx.page.pageNumber);
  WriteHeadingBlock(ctx);
  MarkListing(ctx, MarkKind::kText, ctx.page.pageNumber);
}

void WritePageFeed(RunContext& ctx) {
  // Set ahead of WritePageEnd, so that the foot number counts as part of the feed and not as
  // listing text.
  MarkListing(ctx, MarkKind::kFeed);
  WritePageEnd(ctx);
  MarkListing(ctx, MarkKind::kText);
}

}  // namespace corvex
