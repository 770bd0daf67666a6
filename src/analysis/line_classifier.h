// The line classifier: block nesting and the structure bars' level, routine scopes
// opened and closed, dot commands, and which lines go to the declaration or usage scan.
// The word searches are analysis/word_scan's; the scans themselves are in xref/.
#pragma once

#include <cstdint>
#include <string>

namespace corvex {

struct RunContext;

// Block nesting and the state of the dot commands.
struct StructureState {
  std::int16_t level = 0;  // open blocks; may fall below 0
  bool inRecord = false;
  bool dotCommandLine = false;       // the current line is a recognised dot command
  bool pageBreakRequested = false;   // ".PA": a new page before the next line
  bool footerNumbering = false;      // page numbers at the foot of each page
  std::int16_t footerPageNumber = 0;
  bool indexStopped = false;         // "..INDEX" met: the heading scan stops for good
};

// Builds the line's mask, raises the nesting level, opens routine scopes, hands the
// line to the declaration or usage scan and acts on dot commands.
void ClassifyLine(RunContext& ctx);
// Applies the end-of-line rules: FORWARD, EXTERNAL, END and UNTIL.
void CloseScopes(RunContext& ctx);
// ".PO n" and ".PN n" on the upper-cased line.
// Obeys the dot commands of a line ('.' in columns 1 to 5): page break, margin, page
// numbers at the foot, no headings, no more page references; marks the line as one.
void ApplyDotCommands(RunContext& ctx, const std::string& line);
void SetMargin(RunContext& ctx, const std::string& upperLine);
void SetFooterNumber(RunContext& ctx, const std::string& upperLine);

}  // namespace corvex
