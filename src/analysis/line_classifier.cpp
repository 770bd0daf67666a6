// The line classifier (see line_classifier.h): the keywords of a line raise and lower
// the nesting, dot commands act, and each line is handed to the declaration or the
// usage scan. It writes nothing.
#include "analysis/line_classifier.h"

#include <string_view>

#include "driver/run_context.h"
#include "modern/dot_commands.h"

namespace corvex {

namespace {

// Dot commands that mark the line and do nothing more here.
constexpr std::string_view kPlainDotCommands[] = {
    ".FI", "..",  ".FO", ".IG", ".OJ", ".IJ", ".LS", ".LM", ".RM", ".PF", ".CS", ".DM",
    ".RP", ".SV", ".AV", ".RV", ".DF", ".BP", ".FM", ".CP", ".PC", ".PL", ".LH", ".UJ"};
constexpr std::string_view kHeadingDotCommands[] = {".OP", ".MB", ".MT", ".HE"};

// The keywords of the current line are found once for all the steps of the line.
bool Has(const KeywordColumns& keywords, Keyword word) { return keywords.Has(word); }

// Where the word starts on the current line, or 0.
int FindOnLine(const KeywordColumns& keywords, Keyword word) { return keywords.column[word]; }

bool InProgramText(const ScanState& scan, std::size_t index) {
  return index >= scan.lineMask.size() || scan.lineMask[index] != '1';
}

// A dot command text counts when its first occurrence begins in columns 1 to 5.
bool DotCommandPresent(const std::string& upperLine, std::string_view command) {
  const std::size_t at = upperLine.find(command);
  return at != std::string::npos && at < 5;
}

std::int16_t Decrement(std::int16_t value) { return static_cast<std::int16_t>(value - 1); }

// mainBodyOpened: the heading scan has already started the main body's chain here.
void RaiseLevel(RunContext& ctx, const KeywordColumns& keywords, bool mainBodyOpened) {
  StructureState& structure = ctx.structure;
  if (Has(keywords, kBegin)) {
    // A BEGIN outside every routine at level 0 opens the main program's body, unless
    // the line holds a routine heading (a routine written on one line).
    const bool heading = Has(keywords, kProcedure) || Has(keywords, kFunction);
    if (ctx.declarations.scopeDepth == 0 && structure.level == 0 && ctx.options.showProgramFlow &&
        !heading && !mainBodyOpened) {
      ctx.procedures.inMainBody = true;
      ctx.procedures.flowTail = kNoRecord;
    }
    structure.level = static_cast<std::int16_t>(structure.level + 1);
  }
  if (Has(keywords, kRepeat)) structure.level = static_cast<std::int16_t>(structure.level + 1);
  if (Has(keywords, kRecord)) {
    structure.level = static_cast<std::int16_t>(structure.level + 1);
    structure.inRecord = true;
  }
  // A CASE inside a record is a variant part with no END of its own.
  if (!structure.inRecord && Has(keywords, kCase)) {
    structure.level = static_cast<std::int16_t>(structure.level + 1);
  }
}

// Opens the scope of the routine whose heading is on this line. A full stack takes no
// further entry.
void PushScope(RunContext& ctx, std::int16_t lineStartLevel, bool headingDropped) {
  DeclarationTable& table = ctx.declarations;
  if (table.scopeDepth >= kMaxScopes) return;
  const ProcedureTables& procedures = ctx.procedures;
  table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth + 1);
  ScopeEntry& entry = table.scopes[table.scopeDepth];
  entry.name = (procedures.procedureCount > 0 && !headingDropped)
                   ? procedures.entries[procedures.procedureCount].name
                   : std::string();
  entry.blockLevel = static_cast<std::uint8_t>(lineStartLevel);
  entry.firstLocal = kNoDeclaration;
}

// Scans a heading's parameter list, when there is one before the first ';' or ':'.
void ScanParameterList(RunContext& ctx, int startColumn) {
  const std::string& line = ctx.reader.currentLine;
  for (std::size_t i = startColumn > 0 ? startColumn - 1 : 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '(' && InProgramText(ctx.scan, i)) {
      ctx.declarations.inDeclarationPart = true;
      ctx.declarations.expectName = true;
      ScanDeclarations(ctx, line, static_cast<int>(i + 1));
      return;
    }
    if ((c == ';' || c == ':') && InProgramText(ctx.scan, i)) return;
  }
}

void StartDeclarationPart(RunContext& ctx, int startColumn) {
  ctx.declarations.inDeclarationPart = true;
  ctx.declarations.expectName = true;
  ScanDeclarations(ctx, ctx.reader.currentLine, startColumn);
}

// Opens the scope of a heading on the line. The flow diagram needs the routines' depth
// and no more: without the variable index the declarations and uses are not recorded.
void OpenHeadingScope(RunContext& ctx, const KeywordColumns& keywords, std::int16_t lineStartLevel,
                      bool headingDropped) {
  if (Has(keywords, kConst)) return;
  if (Has(keywords, kProcedure) || Has(keywords, kFunction)) PushScope(ctx, lineStartLevel, headingDropped);
}

void HandDeclarationsOrUses(RunContext& ctx, const KeywordColumns& keywords,
                            std::int16_t lineStartLevel, bool headingDropped) {
  if (!ctx.options.variableIndex) {
    OpenHeadingScope(ctx, keywords, lineStartLevel, headingDropped);
    return;
  }
  if (const int at = FindOnLine(keywords, kConst)) {
    StartDeclarationPart(ctx, at + 5);
  } else if (const int procedure = FindOnLine(keywords, kProcedure)) {
    PushScope(ctx, lineStartLevel, headingDropped);
    ScanParameterList(ctx, procedure + 9);
  } else if (const int function = FindOnLine(keywords, kFunction)) {
    PushScope(ctx, lineStartLevel, headingDropped);
    ScanParameterList(ctx, function + 8);
  } else if (const int var = FindOnLine(keywords, kVar)) {
    StartDeclarationPart(ctx, var + 4);
  } else if (ctx.declarations.inDeclarationPart) {
    ScanDeclarations(ctx, ctx.reader.currentLine, 1);
  } else {
    ScanUsages(ctx, ctx.reader.currentLine, 1);
  }
}

}  // namespace

void ApplyDotCommands(RunContext& ctx, const std::string& line) {
  // Every dot command begins with a '.' in columns 1 to 5.
  if (!FirstFiveHoldOneOf<'.'>(line)) return;
  const std::string upper = UpperCase(line);
  StructureState& structure = ctx.structure;
  if (DotCommandPresent(upper, ".PO")) {
    SetMargin(ctx, upper);
    structure.dotCommandLine = true;
  }
  if (DotCommandPresent(upper, ".PA")) {
    structure.pageBreakRequested = true;
    structure.dotCommandLine = true;
  }
  if (DotCommandPresent(upper, ".PN")) {
    structure.dotCommandLine = true;
    SetFooterNumber(ctx, upper);
    structure.footerNumbering = true;
  }
  for (const std::string_view command : kHeadingDotCommands) {
    if (DotCommandPresent(upper, command)) {
      ctx.options.pageHeadings = false;
      structure.dotCommandLine = true;
      structure.footerNumbering = false;
      break;
    }
  }
  for (const std::string_view command : kPlainDotCommands) {
    if (DotCommandPresent(upper, command)) {
      structure.dotCommandLine = true;
      break;
    }
  }
  if (DotCommandPresent(upper, "..INDEX")) {
    ctx.options.indexNumbers = false;
    structure.indexStopped = true;
  }
}

namespace {

// The text after the first occurrence of `command`, from its first digit on (empty
// when there is no digit).
std::string DigitsAfter(const std::string& upperLine, std::string_view command) {
  std::size_t at = upperLine.find(command);
  at = at == std::string::npos ? 0 : at + command.size();
  while (at < upperLine.size() && (upperLine[at] < '0' || upperLine[at] > '9')) ++at;
  return upperLine.substr(at);
}

// The leading digits of a text that begins with a digit, as a number, when they make
// a 16-bit signed integer.
bool LeadingNumber(const std::string& text, std::int16_t& value) {
  long number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > 32767) return false;
  }
  value = static_cast<std::int16_t>(number);
  return true;
}

}  // namespace

void ClassifyLine(RunContext& ctx) {
  if (ctx.dialect.modern) {
    AnalyseModernLine(ctx);
    ApplyModernDotCommands(ctx);
    return;
  }
  const bool maskBuilt = ctx.procedures.lineMaskBuilt;
  const bool headingDropped = ctx.procedures.headingDropped;
  const bool mainBodyOpened = ctx.procedures.mainBodyOpened;
  ctx.procedures.lineMaskBuilt = false;
  ctx.procedures.headingDropped = false;
  ctx.procedures.mainBodyOpened = false;
  if (!maskBuilt) {
    CommentMaskInto(ctx.reader.currentLine, ctx.scan.commentState, ctx.scan.lineMask);
    AnalysedLineChanged(ctx.scan);
  }

  const ListingOptions& options = ctx.options;
  const std::int16_t lineStartLevel = ctx.structure.level;
  const bool structure = options.showStructure || options.showProgramFlow;
  const bool declarations = options.variableIndex || options.showProgramFlow;
  if (structure || declarations) {
    const KeywordColumns& keywords = LineKeywords(ctx.scan, ctx.reader.currentLine);
    if (structure) RaiseLevel(ctx, keywords, mainBodyOpened);
    if (declarations) HandDeclarationsOrUses(ctx, keywords, lineStartLevel, headingDropped);
  }
  ApplyDotCommands(ctx, ctx.reader.currentLine);
}

void CloseScopes(RunContext& ctx) {
  if (ctx.dialect.modern) {
    CloseModernLine(ctx);
    return;
  }
  StructureState& structure = ctx.structure;
  DeclarationTable& table = ctx.declarations;
  // The top scope's level, compared as an unsigned byte: never equal to a negative level.
  const auto topLevelIs = [&](int level) {
    return table.scopeDepth > 0 && !structure.inRecord &&
           static_cast<int>(table.scopes[table.scopeDepth].blockLevel) == level;
  };
  const auto pop = [&] { table.scopeDepth = static_cast<std::uint8_t>(table.scopeDepth - 1); };

  // A routine declared FORWARD or EXTERNAL has no body.
  const KeywordColumns& keywords = LineKeywords(ctx.scan, ctx.reader.currentLine);
  if (Has(keywords, kForward) && topLevelIs(structure.level)) pop();
  if (Has(keywords, kExternal) && topLevelIs(structure.level)) pop();
  if (Has(keywords, kEnd)) {
    if (topLevelIs(structure.level - 1)) pop();
    structure.level = Decrement(structure.level);
    structure.inRecord = false;
  }
  if (Has(keywords, kUntil)) structure.level = Decrement(structure.level);
}

void SetMargin(RunContext& ctx, const std::string& upperLine) {
  const std::string digits = DigitsAfter(upperLine, ".PO");
  if (digits.empty()) return;
  std::int16_t margin = 0;
  if (LeadingNumber(digits, margin)) ctx.codes.marginText = StringOfChar(' ', margin);
}

void SetFooterNumber(RunContext& ctx, const std::string& upperLine) {
  const std::string digits = DigitsAfter(upperLine, ".PN");
  ctx.structure.footerPageNumber = 1;
  std::int16_t number = 0;
  if (!digits.empty() && LeadingNumber(digits, number)) ctx.structure.footerPageNumber = number;
}

}  // namespace corvex
