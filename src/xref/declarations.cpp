#include "xref/declarations.h"

#include <cstring>
#include <string_view>

#include "driver/run_context.h"
#include "output/number_text.h"

namespace corvex {

namespace {

bool MaskIsProgramText(const ScanState& scan, std::size_t index) {
  return index >= scan.lineMask.size() || scan.lineMask[index] == '0';
}

void AppendRecord(DeclarationTable& table, DeclarationRecord record, std::int32_t& first,
                  std::int32_t& last) {
  const auto index = static_cast<std::int32_t>(table.records.size());
  table.records.push_back(std::move(record));
  if (last != kNoDeclaration) table.records[last].next = index;
  last = index;
  if (first == kNoDeclaration) first = index;
}

// `label`, the number right-aligned in 5 characters (wider when it does not fit) and
// ">", written at once at the cursor.
void WriteFigure(ScreenModel& screen, std::string_view label, long value) {
  char text[48];
  std::size_t length = label.size();
  std::memcpy(text, label.data(), length);
  length += FormatRightAligned(text + length, value, 5);
  text[length++] = '>';
  screen.Write(std::string_view(text, length));
}

void ShowVariableCount(RunContext& ctx) {
  if (ctx.options.listToScreen) return;
  ScreenModel& screen = ctx.platform.screen;
  screen.GotoXY(60, 15);
  WriteFigure(screen, "Variables <", ctx.declarations.declarationCount);
}

}  // namespace

void ShowMemoryFigure(RunContext& ctx, std::int32_t figure) {
  if (ctx.options.listToScreen) return;
  ScreenModel& screen = ctx.platform.screen;
  screen.GotoXY(60, 14);
  WriteFigure(screen, "Mem avail <", figure);
}

void ScanDeclarations(RunContext& ctx, const std::string& line, int start) {
  DeclarationTable& table = ctx.declarations;
  if (!table.inDeclarationPart || static_cast<int>(line.size()) <= start) return;
  std::string word;
  bool inWord = false;
  for (std::size_t i = start > 0 ? start - 1 : 0; i < line.size() && table.inDeclarationPart; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (IsIdentifierChar(c)) {
      word.push_back(static_cast<char>(c));
      inWord = true;
      if (i + 1 == line.size() && table.expectName && MaskIsProgramText(ctx.scan, i)) {
        AddDeclaration(ctx, word);
        word.clear();
        inWord = false;
      }
      continue;
    }
    if (inWord && table.expectName && MaskIsProgramText(ctx.scan, i)) AddDeclaration(ctx, word);
    word.clear();
    inWord = false;
    // The ')' that closes a "(*" comment follows a '*' inside the comment: it is no end
    // of a parameter list, though the mask counts it as program text.
    const bool closesComment = i > 0 && line[i - 1] == '*' && !MaskIsProgramText(ctx.scan, i - 1);
    if (c == ')' && MaskIsProgramText(ctx.scan, i) && !closesComment) {
      table.inDeclarationPart = false;  // the end of a parameter list
    } else if (c == ':' || c == '=') {
      table.expectName = false;  // a type or a value follows
    } else if (c == ';' && !table.expectName) {
      table.expectName = true;  // a new declaration follows
    }
  }
}

void AddDeclaration(RunContext& ctx, const std::string& word) {
  DeclarationTable& table = ctx.declarations;
  std::string name = UpperCase(word);
  if (IsReserved(ctx.reserved, name)) {
    // CONST and VAR inside a declaration part (VAR parameters) leave the scan running.
    if (name != "CONST" && name != "VAR") table.inDeclarationPart = false;
    return;
  }
  if (name.empty()) return;
  table.declarationCount = static_cast<std::int16_t>(table.declarationCount + 1);
  const std::int32_t figure = FreeMemoryFigure(ctx.platform.heap);
  CutText(name, kMaxName);

  if (table.scopeDepth == 0) {
    if (figure > kMemoryReserve && ctx.platform.heap.Allocate(record_cost::kGlobalDeclaration)) {
      const auto index = static_cast<std::int32_t>(table.records.size());
      DeclarationTable::NameRecords& named = RecordsNamed(table, name);
      if (named.firstGlobal == kNoDeclaration) named.firstGlobal = index;
      AppendRecord(table,
                   DeclarationRecord{name, ctx.reader.globalLineNumber, kNoDeclaration, false,
                                     std::string()},
                   table.globalFirst, table.globalLast);
    }
  } else if (figure > kMemoryReserve &&
             ctx.platform.heap.Allocate(record_cost::kLocalDeclaration)) {
    ScopeEntry& scope = table.scopes[table.scopeDepth];
    const auto index = static_cast<std::int32_t>(table.records.size());
    if (scope.firstLocal == kNoDeclaration) scope.firstLocal = index;
    RecordsNamed(table, name).locals.push_back(index);
    AppendRecord(
        table,
        DeclarationRecord{name, ctx.reader.globalLineNumber, kNoDeclaration, true, scope.name},
        table.localFirst, table.localLast);
  }
  ShowMemoryFigure(ctx, figure);
  ShowVariableCount(ctx);
}

}  // namespace corvex
