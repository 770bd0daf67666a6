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

// The records and the names are kept in vectors with room for this many from the first
// one on: memory is only touched as records are made, and a large program's table is
// not copied into fresh memory at each growth.
constexpr std::size_t kFirstRoom = 32768;

std::int32_t AppendRecord(DeclarationTable& table, const DeclarationRecord& record,
                          std::int32_t& first, std::int32_t& last) {
  if (table.records.capacity() == 0) table.records.reserve(kFirstRoom);
  const auto index = static_cast<std::int32_t>(table.records.size());
  table.records.push_back(record);
  if (last != kNoDeclaration) table.records[last].next = index;
  last = index;
  if (first == kNoDeclaration) first = index;
  return index;
}

// The id of a name, with its entry in byName.
NameId InternName(DeclarationTable& table, std::string_view name) {
  const NameId id = table.names.Intern(name);
  if (table.byName.capacity() == 0) table.byName.reserve(kFirstRoom);
  if (table.byName.size() < table.names.size()) table.byName.emplace_back();  // a new name
  return id;
}

// `label`, the number right-aligned in 5 characters (wider when it does not fit) and
// ">", written at once at column 60 of `row`. `shown` keeps the text from one figure
// to the next.
void WriteFigure(ScreenModel& screen, int row, std::string_view label, std::int32_t value,
                 FigureText& shown) {
  if (shown.value != value || shown.length == 0) {
    static_assert(FigureText::kCapacity >= 11 + RightAlignedCapacity(5) + 1);
    std::size_t length = label.size();
    std::memcpy(shown.text, label.data(), length);
    length += FormatRightAligned(shown.text + length, value, 5);
    shown.text[length++] = '>';
    shown.length = static_cast<std::uint8_t>(length);
    shown.value = value;
  }
  screen.WritePlainAt(60, row, shown.View());
}

// Records one name; the figures to show are left in `figures`.
void Declare(RunContext& ctx, std::string_view word, PendingFigures& figures) {
  DeclarationTable& table = ctx.declarations;
  UpperCaseInto(word, table.upperWord);
  const std::string_view upper = table.upperWord;
  if (IsReserved(ctx.reserved, upper)) {
    // CONST and VAR inside a declaration part (VAR parameters) leave the scan running.
    if (upper != "CONST" && upper != "VAR") table.inDeclarationPart = false;
    return;
  }
  if (upper.empty()) return;
  table.declarationCount = static_cast<std::int16_t>(table.declarationCount + 1);
  const std::int32_t figure = FreeMemoryFigure(ctx.platform.heap);
  const std::string_view name = upper.substr(0, kMaxName);

  if (table.scopeDepth == 0) {
    if (figure > kMemoryReserve && ctx.platform.heap.Allocate(record_cost::kGlobalDeclaration)) {
      const NameId id = InternName(table, name);
      const std::int32_t index =
          AppendRecord(table, DeclarationRecord{.name = id, .declLine = ctx.reader.globalLineNumber},
                       table.globalFirst, table.globalLast);
      NameRecords& named = table.byName[static_cast<std::size_t>(id)];
      if (named.firstGlobal == kNoDeclaration) named.firstGlobal = index;
    }
  } else if (figure > kMemoryReserve &&
             ctx.platform.heap.Allocate(record_cost::kLocalDeclaration)) {
    ScopeEntry& scope = table.scopes[table.scopeDepth];
    if (scope.firstLocal == kNoDeclaration || scope.owner == kNoName) {
      scope.owner = InternName(table, scope.name);
    }
    const NameId id = InternName(table, name);
    NameRecords& named = table.byName[static_cast<std::size_t>(id)];
    const std::int32_t index = AppendRecord(
        table,
        DeclarationRecord{.name = id,
                          .declLine = ctx.reader.globalLineNumber,
                          .isLocal = true,
                          .owner = scope.owner,
                          .previousLocal = named.lastLocal},
        table.localFirst, table.localLast);
    named.lastLocal = index;
    if (scope.firstLocal == kNoDeclaration) scope.firstLocal = index;
  }
  figures.memory = figure;
  figures.count = true;
}

}  // namespace

void ShowFigures(RunContext& ctx, PendingFigures& figures) {
  if (!ctx.options.listToScreen && ctx.screenShown) {
    ScreenModel& screen = ctx.platform.screen;
    DeclarationTable& table = ctx.declarations;
    if (figures.memory != PendingFigures::kNone) {
      WriteFigure(screen, 14, "Mem avail <", figures.memory, table.memoryText);
    }
    if (figures.count) {
      WriteFigure(screen, 15, "Variables <", table.declarationCount, table.countText);
    }
  }
  figures = PendingFigures{};
}

bool FiguresMayWait(const RunContext& ctx) { return ctx.platform.screen.IsFullWindow(); }

void ScanDeclarations(RunContext& ctx, const std::string& line, int start) {
  DeclarationTable& table = ctx.declarations;
  if (!table.inDeclarationPart || static_cast<int>(line.size()) <= start) return;
  PendingFigures figures;
  const bool figuresWait = FiguresMayWait(ctx);
  const auto declare = [&](std::size_t from, std::size_t to) {
    Declare(ctx, std::string_view(line).substr(from, to - from), figures);
    if (!figuresWait) ShowFigures(ctx, figures);
  };
  std::size_t wordStart = 0;
  bool inWord = false;
  for (std::size_t i = start > 0 ? start - 1 : 0; i < line.size() && table.inDeclarationPart; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (IsIdentifierChar(c)) {
      // The rest of the word at once: nothing in it changes the state of the scan.
      if (!inWord) wordStart = i;
      inWord = true;
      while (i + 1 < line.size() && IsIdentifierChar(static_cast<unsigned char>(line[i + 1]))) ++i;
      if (i + 1 == line.size() && table.expectName && MaskIsProgramText(ctx.scan, i)) {
        declare(wordStart, i + 1);
        inWord = false;
      }
      continue;
    }
    if (inWord && table.expectName && MaskIsProgramText(ctx.scan, i)) declare(wordStart, i);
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
  ShowFigures(ctx, figures);
}

void AddDeclaration(RunContext& ctx, std::string_view word) {
  PendingFigures figures;
  Declare(ctx, word, figures);
  ShowFigures(ctx, figures);
}

}  // namespace corvex
