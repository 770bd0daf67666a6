// The declaration scan: the names a declaration line introduces, recorded as globals or
// as locals of the routine being declared, with the memory figures. The word runs and
// upper-case names come from text/.
#include "xref/declarations.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "driver/run_context.h"
#include "xref/table_memory.h"
#include "output/number_text.h"
#include "text/identifier_runs.h"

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

// Gives a local record, to be stored at `index`, its jump back among the local records
// of its name. The jumps follow the skew-binary pattern: a record jumps back to its
// previous record, or, where the jumps of the previous record and of that record's
// jump pass runs of equal length, past both runs at once (and the record itself). Every
// record is then reached from the last one in a number of jumps that grows with the
// logarithm of the distance. A jump passes 2^level - 1 records, so the level is all a
// record keeps of its run's length.
void LinkLocal(const DeclarationTable& table, DeclarationRecord& record, std::int32_t index) {
  const std::int32_t previous = record.previousLocal;
  if (previous == kNoDeclaration) {
    record.jumpLevel = 0;
    record.localJump = index;
    return;
  }
  const DeclarationRecord& before = table.records[static_cast<std::size_t>(previous)];
  const DeclarationRecord& jump = table.records[static_cast<std::size_t>(before.localJump)];
  if (before.jumpLevel == jump.jumpLevel) {
    record.jumpLevel = static_cast<std::uint8_t>(before.jumpLevel + 1);
    record.localJump = jump.localJump;
  } else {
    record.jumpLevel = 1;
    record.localJump = previous;
  }
}

// The id of a name whose NameHash is `hash`, with its entry in byName.
NameId InternName(DeclarationTable& table, std::string_view name, std::uint64_t hash) {
  const NameId id = table.names.Intern(name, hash);
  if (table.byName.capacity() == 0) table.byName.reserve(kFirstRoom);
  if (table.byName.size() < table.names.size()) table.byName.emplace_back();  // a new name
  return id;
}
NameId InternName(DeclarationTable& table, std::string_view name) {
  return InternName(table, name, NameHash{}(name));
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

// Whether an upper-case word is a reserved word. Most words are ruled out by their
// length and end characters alone.
bool IsReservedWord(const ReservedWordTable& reserved, std::string_view upper) {
  if (upper.size() > 15 || (!upper.empty() && !reserved.MayHold(upper.size(), upper.front(), upper.back()))) {
    return false;
  }
  return IsReserved(reserved, upper);
}

// Records one name: `upper` is the word in upper case, cut to 35 characters (a longer
// word is no reserved word either), and `hash` its NameHash. The figures to show are
// left in `figures`.
void Record(RunContext& ctx, std::string_view upper, std::uint64_t hash, PendingFigures& figures);

void Declare(RunContext& ctx, std::string_view upper, std::uint64_t hash, PendingFigures& figures) {
  DeclarationTable& table = ctx.declarations;
  if (IsReservedWord(ctx.reserved, upper)) {
    // CONST and VAR inside a declaration part (VAR parameters) leave the scan running.
    if (upper != "CONST" && upper != "VAR") table.inDeclarationPart = false;
    return;
  }
  Record(ctx, upper, hash, figures);
}

// Records a name that is no reserved word.
void Record(RunContext& ctx, std::string_view upper, std::uint64_t hash, PendingFigures& figures) {
  DeclarationTable& table = ctx.declarations;
  table.declarationCount = static_cast<std::int16_t>(table.declarationCount + 1);
  const std::int32_t figure = FreeMemoryFigure(ctx.platform.heap);
  const std::string_view name = upper;

  if (table.scopeDepth == 0) {
    if (figure > kMemoryReserve && TakeTableRoom(ctx.tableRoom, ctx) &&
        ctx.platform.heap.Allocate(record_cost::kGlobalDeclaration)) {
      const NameId id = InternName(table, name, hash);
      const std::int32_t index =
          AppendRecord(table, DeclarationRecord{.name = id, .declLine = ctx.reader.globalLineNumber},
                       table.globalFirst, table.globalLast);
      NameRecords& named = table.byName[static_cast<std::size_t>(id)];
      if (named.firstGlobal == kNoDeclaration) named.firstGlobal = index;
    }
  } else if (figure > kMemoryReserve && TakeTableRoom(ctx.tableRoom, ctx) &&
             ctx.platform.heap.Allocate(record_cost::kLocalDeclaration)) {
    ScopeEntry& scope = table.scopes[table.scopeDepth];
    if (scope.firstLocal == kNoDeclaration || scope.owner == kNoName) {
      scope.owner = InternName(table, scope.name);
    }
    const NameId id = InternName(table, name, hash);
    NameRecords& named = table.byName[static_cast<std::size_t>(id)];
    DeclarationRecord record{.name = id,
                             .declLine = ctx.reader.globalLineNumber,
                             .isLocal = true,
                             .owner = scope.owner,
                             .previousLocal = named.lastLocal};
    const auto index = static_cast<std::int32_t>(table.records.size());
    LinkLocal(table, record, index);
    AppendRecord(table, record, table.localFirst, table.localLast);
    named.lastLocal = index;
    if (scope.firstLocal == kNoDeclaration) scope.firstLocal = index;
  }
  figures.memory = figure;
  figures.count = true;
}

}  // namespace

std::int32_t FirstLocalFrom(const DeclarationTable& table, std::int32_t last, std::int32_t from) {
  if (last == kNoDeclaration || last < from) return kNoDeclaration;
  // The records of a name stand in chain order, so those at or after `from` are the
  // last ones: go back while the previous record is still among them, by the jump
  // when it lands among them too.
  std::int32_t at = last;
  for (;;) {
    const DeclarationRecord& record = table.records[static_cast<std::size_t>(at)];
    if (record.previousLocal == kNoDeclaration || record.previousLocal < from) return at;
    at = record.localJump >= from ? record.localJump : record.previousLocal;
  }
}

std::int32_t FindLocal(DeclarationTable& table, NameId name) {
  const NameRecords& named = table.byName[static_cast<std::size_t>(name)];
  if (named.lastLocal == kNoDeclaration) return kNoDeclaration;
  // The last answer holds while the name has no newer record and the routine it was
  // found from is still open: a routine opened since, or one inside it given its first
  // local since, starts past every record the name has, and so finds none of them. An
  // answer of none holds while the name has no newer record, for the same reason.
  LocalAnswer& answer = table.localAnswers[static_cast<std::size_t>(name) % table.localAnswers.size()];
  if (answer.name == name && answer.foundFor == named.lastLocal &&
      (answer.foundDepth == 0 || (answer.foundDepth <= table.scopeDepth &&
                                  table.scopes[answer.foundDepth].firstLocal == answer.foundFrom))) {
    return answer.found;
  }
  answer = LocalAnswer{.name = name, .foundFor = named.lastLocal};
  for (int k = table.scopeDepth; k >= 1; --k) {
    const std::int32_t firstLocal = table.scopes[k].firstLocal;
    // A routine with no local record starts no walk; one whose walk meets no record of
    // the name (its last one is older than the routine's first local) finds nothing.
    if (firstLocal == kNoDeclaration || named.lastLocal < firstLocal) continue;
    answer.foundDepth = static_cast<std::uint8_t>(k);
    answer.foundFrom = firstLocal;
    answer.found = FirstLocalFrom(table, named.lastLocal, firstLocal);
    break;
  }
  return answer.found;
}

void WriteFigures(RunContext& ctx, PendingFigures& figures) {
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
  const ScanState& scan = ctx.scan;
  UpperName upper;
  // The word whose delimiter comes next, if any.
  std::size_t wordStart = 0;
  std::size_t wordEnd = 0;
  bool inWord = false;
  const auto declare = [&] {
    MakeUpperName(line, wordStart, std::min(wordEnd - wordStart, kMaxName), upper);
    Declare(ctx, upper.View(), upper.hash, figures);
    if (!figuresWait) ShowFigures(ctx, figures);
  };
  // Each character between the words, in turn; false once the declaration part ends.
  const auto delimiters = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (inWord) {
        inWord = false;
        if (table.expectName && MaskIsProgramText(scan, i)) declare();
      }
      switch (line[i]) {
        case ')':
          // The ')' that closes a "(*" comment follows a '*' inside the comment: it is
          // no end of a parameter list, though the mask counts it as program text.
          if (MaskIsProgramText(scan, i) && !(i > 0 && line[i - 1] == '*' && !MaskIsProgramText(scan, i - 1))) {
            table.inDeclarationPart = false;  // the end of a parameter list
          }
          break;
        case ':':
        case '=':
          table.expectName = false;  // a type or a value follows
          break;
        case ';':
          table.expectName = true;  // a new declaration follows
          break;
        default:
          break;
      }
      if (!table.inDeclarationPart) return false;
    }
    return true;
  };
  // Nothing inside a word changes the state of the scan: the words are taken whole.
  std::size_t gapStart = start > 0 ? static_cast<std::size_t>(start - 1) : 0;
  const auto word = [&](std::size_t from, std::size_t to) {
    if (!delimiters(gapStart, from)) return false;
    wordStart = from;
    wordEnd = to;
    inWord = true;
    gapStart = to;
    return true;
  };
  // The analysed line's runs are listed once for all the steps that read them.
  const LineRuns* runs = &line == &ctx.reader.currentLine ? AnalysedLineRuns(ctx.scan, line) : nullptr;
  const bool toTheEnd =
      runs != nullptr ? ForEachListedRun(*runs, gapStart, line.size(), 0, word) : ForEachIdentifierRun(line, gapStart, word);
  if (toTheEnd) {
    if (gapStart < line.size()) {
      delimiters(gapStart, line.size());
    } else if (inWord && table.expectName && MaskIsProgramText(scan, line.size() - 1)) {
      declare();  // a word that ends the line
    }
  }
  ShowFigures(ctx, figures);
}

void AddDeclaredName(RunContext& ctx, std::string_view upper) {
  if (upper.empty()) return;
  PendingFigures figures;
  const std::string_view name = upper.substr(0, ctx.declarations.nameLimit);
  Record(ctx, name, NameHash{}(name), figures);
  ShowFigures(ctx, figures);
}

void AddDeclaration(RunContext& ctx, std::string_view word) {
  PendingFigures figures;
  DeclarationTable& table = ctx.declarations;
  UpperCaseInto(word, table.upperWord);
  const std::string_view upper = std::string_view(table.upperWord).substr(0, kMaxName);
  Declare(ctx, upper, NameHash{}(upper), figures);
  ShowFigures(ctx, figures);
}

}  // namespace corvex
