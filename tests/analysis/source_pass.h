#pragma once

// Drives lines through the analysis the way the listing's line loop does, without
// writing them: the heading scan, the classifier, the line count, the closing rules.
#include <initializer_list>
#include <memory>
#include <string>

#include "driver/run_listing.h"
#include "support/test_world.h"

namespace corvex::testing {

// A run after start-up, positioned at line 1 of page 1.
inline std::unique_ptr<RunContext> NewAnalysisRun(TestWorld& world) {
  auto ctx = world.NewRun();
  Startup(*ctx);
  ctx->page.pageNumber = 1;
  ctx->page.pageLine = 1;
  ctx->reader.globalLineNumber = 1;
  return ctx;
}

// One source line exactly as given (add the carriage return yourself).
inline void PassRawLine(RunContext& ctx, const std::string& line) {
  ctx.reader.currentLine = line;
  AnalysedLineChanged(ctx.scan);
  ctx.structure.dotCommandLine = false;
  ctx.scan.lineStartCommentState = ctx.scan.commentState;
  const ListingOptions& options = ctx.options;
  if (options.indexNumbers || options.procedureCrossIndex || options.showProgramFlow) {
    ScanHeadings(ctx);
  }
  ClassifyLine(ctx);
  ctx.reader.globalLineNumber = static_cast<std::int16_t>(ctx.reader.globalLineNumber + 1);
  CloseScopes(ctx);
}

// Source lines as the reader delivers them from a file with CR LF line ends.
inline void PassLines(RunContext& ctx, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) PassRawLine(ctx, line + "\r");
}

// The underlined page reference with the built-in printer codes.
inline std::string Ref(const std::string& number) {
  return std::string("\x1b\x2d\x01{PG", 6) + number + "}" + std::string("\x1b\x2d\x00", 3);
}

}  // namespace corvex::testing
