#include "analysis/line_classifier.h"

#include "driver/run_context.h"

namespace corvex {

// Narrow form until the structure tracker is built: the line's comment mask, and END
// and UNTIL lowering the level.
void ClassifyLine(RunContext& ctx) {
  ctx.scan.lineMask = CommentMask(ctx.reader.currentLine, ctx.scan.commentState);
}

void CloseScopes(RunContext& ctx) {
  if (ContainsWord(ctx.scan, "END", ctx.reader.currentLine)) {
    ctx.structure.level = static_cast<std::int16_t>(ctx.structure.level - 1);
    ctx.structure.inRecord = false;
  }
  if (ContainsWord(ctx.scan, "UNTIL", ctx.reader.currentLine)) {
    ctx.structure.level = static_cast<std::int16_t>(ctx.structure.level - 1);
  }
}

void SetMargin(RunContext&, const std::string&) {}
void SetFooterNumber(RunContext&, const std::string&) {}

}  // namespace corvex
