// The call scan of a source line: the calls of known routines found, recorded in the
// call table and kept for the flow chain, and the page references written after them.
// The heading scan (procedure_headings) runs it before it registers the line's heading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/procedure_headings.h"
#include "analysis/word_scan.h"
#include "driver/options.h"

namespace corvex {

struct RunContext;

// The line being scanned, with what is worked out from it on the way.
struct LineScan {
  std::string& upper;       // the line in upper case, when upperCurrent
  bool upperCurrent;        // upper is in step with currentLine
  CommentState startState;  // the comment state the line began with
  std::vector<PendingCall>& calls;  // in the order found
};

// The line in upper case, made when first wanted.
const std::string& UpperLine(const RunContext& ctx, LineScan& line);
// Makes the comment mask of the line as it stands, from the state the line began with.
void Rebuild(RunContext& ctx, LineScan& line);
// True when the modeled heap and the tables have room for a flow record (which is
// then charged).
bool MemoryToSpare(RunContext& ctx);

// Finds the calls in currentLine, as the listing's rules find them: for each entry in
// registration order, its name searched from column 1, each occurrence in program text
// that stands as a word a call. Inserts the page references and keeps lineMask in step.
void ScanCalls(RunContext& ctx, LineScan& line, CallSearch search);

// Writes the page reference for `page` to `out` (room for kMostReferenceBytes); its
// length.
inline constexpr std::size_t kMostReferenceBytes = 32;
std::size_t FormatPageReference(const PrinterCodes& codes, std::int16_t page, char* out);

}  // namespace corvex
