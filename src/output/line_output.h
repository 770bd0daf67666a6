// Writing the listing's lines: a source line as its number prefix + structure bars +
// reserved-word marking + the write to the sink, with TABs expanded and the line end;
// the page counters and the start of a page. The bars and the marking are in
// structure_bars and reserved_marking; page headings in page_heading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "output/number_text.h"
#include "output/reserved_marking.h"
#include "platform/byte_io.h"
#include "ui/progress_display.h"

namespace corvex {

struct RunContext;

// The output channel and the page counters.
struct PageState {
  std::unique_ptr<ByteSink> sink;  // the ListingSink: screen, printer or disk file
  std::int16_t pageNumber = 0;
  std::int16_t pageLine = 0;       // 1 plus the lines counted on the current page
  bool outputPaused = false;       // a key press interrupted the output
  std::string outputLine;          // storage for the listed line, kept from line to line
  std::string markedLine;          // storage for the line with its hilite codes
  ShownLineFigure shownLineFigure;
  // The texts of the global and the include line number, for the line prefix and the
  // line figure.
  CountedNumberText globalLineText{5};
  CountedNumberText includeLineText{4};
};

// Whether a write to the sink has failed: every report stops at the first failure.
inline bool SinkFailed(const PageState& page) { return page.sink && page.sink->error() != 0; }

// The number prefix of the current source line: the global line number, and the include
// line number while an include file is read (14 characters), or empty when lines are
// not numbered.
std::string LinePrefix(RunContext& ctx);
// Writes one output line with margin, bars, marks, TABs expanded and its line end.
void WriteListingLine(RunContext& ctx, std::string text);
// The same, with the bars and marks made in `text` itself.
void WriteListingLineInPlace(RunContext& ctx, std::string& text);
// WriteListingLine for the current source line behind its number prefix (cut at 255
// characters), made in outputLine; the bars and marks use what the analysis of the line
// left: its comment mask and its keywords.
void WriteSourceListingLine(RunContext& ctx);
// True when the page holds its 55 lines, or `limitAt17` at 17 characters per inch.
bool PageIsFull(const RunContext& ctx, int limitAt17);

enum class PageForm { kListing, kReport };
void StartNewPage(RunContext& ctx, PageForm form);

// Raw writes to the sink for page headings and reports that bypass WriteListingLine.
void WriteToSink(RunContext& ctx, std::string_view bytes);
// Writes a line end chosen by the text's last character: none after a line feed, a
// line feed after a carriage return, carriage return and line feed otherwise.
void WriteLineEnd(RunContext& ctx, std::string_view text);

}  // namespace corvex
