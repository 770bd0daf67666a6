// The page heading block and the end of a page (foot number and form feed, or the
// screen separator). Line writing is output/line_output's.
#pragma once

#include <string_view>

namespace corvex {

struct RunContext;

// The heading block at the top of a written page; nothing unless pageLine is 1.
void WritePageHeading(RunContext& ctx);
// Ends a page: foot number and form feed, or the screen separator.
void WritePageFeed(RunContext& ctx);
// marginText, the text and its line end.
void WriteHeadingLine(RunContext& ctx, std::string_view text);

}  // namespace corvex
