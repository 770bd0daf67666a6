// The variable cross index report (see variable_index.h).
#include "xref/variable_index.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "driver/run_context.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "output/page_heading.h"
#include "output/number_text.h"

namespace corvex {

namespace {

// A variable index page holds 55 counted lines, 70 at 17 characters per inch.
constexpr int kVariableLimitAt17 = 70;
constexpr std::uint8_t kNumbersPerLine = 8;
// How many names ahead the walk over the used names fetches a first use.
constexpr std::size_t kNamesAhead = 8;
// The blanks before the numbers on a row that goes on from the row above.
constexpr char kContinuationIndent[] =
    "                                                                                ";
static_assert(sizeof kContinuationIndent == 80 + 1);

// A blank and the line end, which ends every line of the report.
void EndLine(RunContext& ctx) {
  WriteToSink(ctx, " ");
  WriteLineEnd(ctx, " ");
}

void CountLine(RunContext& ctx) {
  ctx.page.pageLine = static_cast<std::int16_t>(ctx.page.pageLine + 1);
}

// The column heads: "Variable name", "Defined by", "On" (the declaring line) and
// "usage lines" above their columns, and underscores under each field.
constexpr std::string_view kColumnHeads =
    "   Variable name                              Defined by                     On  "
    "              usage lines";
constexpr std::string_view kColumnRules =
    "___________________________________     ________________________________ ______ "
    " _____ _____ _____ _____ _____ _____ _____ _____";

void WriteColumnHeads(RunContext& ctx) {
  EndLine(ctx);
  const VariableIndexState& state = ctx.variableIndexState;
  if (state.nameWider == 0 && state.ownerWider == 0) {
    WriteToSink(ctx, kColumnHeads);
    WriteLineEnd(ctx, kColumnHeads);
    WriteToSink(ctx, kColumnRules);
    WriteLineEnd(ctx, kColumnRules);
  } else {
    // Columns widened for the longest names: each head and rule moves along with them.
    const std::string name(state.nameWider, ' ');
    const std::string owner(state.ownerWider, ' ');
    const std::string heads = std::string(kColumnHeads.substr(0, 46)) + name + std::string(kColumnHeads.substr(46, 30)) +
                              owner + std::string(kColumnHeads.substr(76));
    const std::string rules = std::string(kColumnRules.substr(0, 35)) + std::string(state.nameWider, '_') +
                              std::string(kColumnRules.substr(35, 37)) + std::string(state.ownerWider, '_') +
                              std::string(kColumnRules.substr(72));
    WriteToSink(ctx, heads);
    WriteLineEnd(ctx, heads);
    WriteToSink(ctx, rules);
    WriteLineEnd(ctx, rules);
  }
  EndLine(ctx);
}

void StartVariablePage(RunContext& ctx) {
  WritePageFeed(ctx);
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
  ctx.page.pageLine = 1;
  ShowProgress(ctx, Progress::kPage);
  if (ctx.structure.footerNumbering) {
    ctx.structure.footerPageNumber = static_cast<std::int16_t>(ctx.structure.footerPageNumber + 1);
  }
  // A listing whose last line was an unlisted dot command gets bare report pages.
  if (ctx.options.numberLines || !ctx.structure.dotCommandLine) {
    WritePageHeading(ctx);
    WriteColumnHeads(ctx);
  }
  ctx.variableIndexState.numbersOnRow = 0;
  ctx.variableIndexState.rowStarted = false;
}

const DeclarationRecord& DeclarationOf(const RunContext& ctx, const UsageNode& node) {
  static const DeclarationRecord kNone{};
  const auto& records = ctx.declarations.records;
  if (node.declaration < 0 || static_cast<std::size_t>(node.declaration) >= records.size()) {
    return kNone;
  }
  return records[static_cast<std::size_t>(node.declaration)];
}

// The rows of the report as they are made, handed to the sink in pieces of some
// kilobytes: before each use, and before a new page. The text is written straight into
// storage of a fixed size, each piece after a test of the room left.
class RowText {
 public:
  explicit RowText(RunContext& ctx) : ctx_(ctx), text_(std::make_unique<char[]>(kCapacity)) {}

  // The offset in the listing's byte stream of the next byte appended.
  std::uint64_t Offset() const { return SinkOffset(ctx_) + size_; }

  void MakeRoomForAUse() {
    if (size_ >= kFlushAt) Flush();
  }
  void Flush() {
    WriteToSink(ctx_, std::string_view(text_.get(), size_));
    size_ = 0;
  }

  void Append(std::string_view part) {
    if (part.size() > kCapacity - size_) {
      Flush();
      if (part.size() > kCapacity) {
        WriteToSink(ctx_, part);
        return;
      }
    }
    std::memcpy(text_.get() + size_, part.data(), part.size());
    size_ += part.size();
  }
  // Blanks (a name or an owner padded to its column).
  void AppendBlanks(int count) {
    for (; count > static_cast<int>(kMaxBlanks); count -= static_cast<int>(kMaxBlanks)) AppendBlanks(kMaxBlanks);
    if (count <= 0) return;
    static_assert(kBlanks.size() == kMaxBlanks);
    if (kCapacity - size_ < kMaxBlanks) Flush();
    std::memcpy(text_.get() + size_, kBlanks.data(), kMaxBlanks);
    size_ += std::min(static_cast<std::size_t>(count), kMaxBlanks);
  }
  // A piece whose length is known here, copied in one step.
  template <std::size_t kSizeWithNul>
  void AppendFixed(const char (&part)[kSizeWithNul]) {
    constexpr std::size_t kSize = kSizeWithNul - 1;
    if (kCapacity - size_ < kSize) Flush();
    std::memcpy(text_.get() + size_, part, kSize);
    size_ += kSize;
  }
  // A blank and the line end, which ends every line of the report.
  void EndLine() { AppendFixed(" \r\n"); }
  // `value` right-aligned in six columns, as FormatRightAligned writes it.
  void AppendNumber6(long value) {
    if (value < 0 || value > 99999) {
      char field[RightAlignedCapacity(6)];
      Append(std::string_view(field, FormatRightAligned(field, value, 6)));
      return;
    }
    if (kCapacity - size_ < 6) Flush();
    char* field = text_.get() + size_;
    std::memcpy(field, "      ", 6);
    auto rest = static_cast<unsigned>(value);
    char* first = field + 6;
    while (rest >= 100) {
      first -= 2;
      std::memcpy(first, kDigitPairs + 2 * (rest % 100), 2);
      rest /= 100;
    }
    if (rest >= 10) {
      first -= 2;
      std::memcpy(first, kDigitPairs + 2 * rest, 2);
    } else {
      *--first = static_cast<char>('0' + rest);
    }
    size_ += 6;
  }

 private:
  static constexpr std::size_t kFlushAt = 16384;
  // The room past kFlushAt: a use with its row start and the line ends, all but the
  // longest routine names.
  static constexpr std::size_t kCapacity = kFlushAt + 512;
  static constexpr std::size_t kMaxBlanks = 40;
  static constexpr std::string_view kBlanks = "                                        ";
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  RunContext& ctx_;
  std::unique_ptr<char[]> text_;
  std::size_t size_ = 0;
};

// The line numbers of a declaration and of a use. The tables keep 16 bits; the modern
// dialect, whose line numbers have no bound, keeps the whole numbers beside them
// (ModernState::declarationLines, useLines).
std::int32_t DeclaredLine(const RunContext& ctx, const UsageNode& node, const DeclarationRecord& declaration) {
  const std::vector<std::int32_t>& lines = ctx.modern.declarationLines;
  const auto at = static_cast<std::size_t>(node.declaration);
  return ctx.dialect.modern && at < lines.size() && lines[at] > 0 ? lines[at] : declaration.declLine;
}

std::int32_t UsedLine(const RunContext& ctx, std::size_t at, const UsageNode& node) {
  const std::vector<std::int32_t>& lines = ctx.modern.useLines;
  return ctx.dialect.modern && at < lines.size() && lines[at] > 0 ? lines[at] : node.line;
}

// The start of a row: the name, where it is declared and on which line.
void AppendRowStart(RowText& row, const DeclarationTable& table, const UsageNode& node,
                    const DeclarationRecord& declaration, ListingFacts& facts, int nameWider, int ownerWider,
                    std::int32_t declaredLine) {
  const std::string_view name = NameOf(table, declaration);
  // The name and the declaring line's number lead to that line.
  if (facts.gathering) NoteLink(facts, row.Offset(), name.size(), declaration.declLine);
  row.Append(name);
  row.AppendBlanks(40 + nameWider - static_cast<int>(name.size()));
  if (node.isGlobal) {
    row.AppendFixed("GLOBAL");
    row.AppendBlanks(27 + ownerWider);
  } else {
    const std::string_view owner = OwnerOf(table, declaration);
    row.Append(owner);
    row.AppendBlanks(32 + ownerWider - static_cast<int>(owner.size()));
    row.AppendFixed(" ");
  }
  if (facts.gathering) NoteLink(facts, row.Offset(), 6, declaration.declLine);
  row.AppendNumber6(declaredLine);
  row.AppendFixed(" ");
}

// Uses of one name that follow each other share a row when they are of one declaration.
bool SameRow(const RunContext& ctx, const UsageNode& node, const UsageNode& next) {
  if (node.declaration == next.declaration) return node.isGlobal == next.isGlobal;
  if (node.isGlobal != next.isGlobal) return false;
  return node.isGlobal || DeclarationOf(ctx, node).owner == DeclarationOf(ctx, next).owner;
}

// The number of `node`, used by `name`, on the row being made.
void AppendUse(RunContext& ctx, RowText& row, NameId name, std::size_t at, const UsageNode& node) {
  const std::int32_t line = UsedLine(ctx, at, node);
  VariableIndexState& state = ctx.variableIndexState;
  row.MakeRoomForAUse();
  if (PageIsFull(ctx, kVariableLimitAt17)) {
    row.Flush();
    StartVariablePage(ctx);
  }
  // The same name used twice on one line is printed once.
  if (name == state.lastPrintedName && line == state.lastPrintedLine) return;
  if (state.numbersOnRow >= kNumbersPerLine) {
    row.EndLine();
    row.AppendFixed(kContinuationIndent);
    state.numbersOnRow = 0;
    CountLine(ctx);
  }
  if (!state.rowStarted) {
    const DeclarationRecord& declaration = DeclarationOf(ctx, node);
    AppendRowStart(row, ctx.declarations, node, declaration, ctx.facts, state.nameWider, state.ownerWider,
                   DeclaredLine(ctx, node, declaration));
  }
  state.lastPrintedName = name;
  state.lastPrintedLine = line;
  if (ctx.facts.gathering) NoteLink(ctx.facts, row.Offset(), 6, node.line);
  row.AppendNumber6(line);
  state.rowStarted = true;
  state.numbersOnRow = static_cast<std::uint8_t>(state.numbersOnRow + 1);
}

// Names kept whole (the modern dialect) widen the name and owner columns to the
// longest of the names used.
void WidenColumns(RunContext& ctx) {
  VariableIndexState& state = ctx.variableIndexState;
  const DeclarationTable& table = ctx.declarations;
  if (table.nameLimit <= kMaxName) return;
  std::size_t name = kMaxName;
  std::size_t owner = 32;
  for (const UsageNode& node : ctx.usages.nodes) {
    const DeclarationRecord& declaration = DeclarationOf(ctx, node);
    name = std::max(name, NameOf(table, declaration).size());
    if (!node.isGlobal) owner = std::max(owner, OwnerOf(table, declaration).size());
  }
  state.nameWider = static_cast<int>(name - kMaxName);
  state.ownerWider = static_cast<int>(owner - 32);
}

}  // namespace

void PrintVariableIndex(RunContext& ctx) {
  if (!ctx.options.variableIndex) return;
  UsageList& usages = ctx.usages;
  OrderUsages(ctx.declarations, usages);
  const std::vector<UsageNode>& nodes = usages.nodes;
  VariableIndexState& state = ctx.variableIndexState;
  if (nodes.empty()) {
    EndLine(ctx);
    return;
  }

  MarkListing(ctx, MarkKind::kReport, 0, static_cast<std::int16_t>(Report::kVariables));
  WidenColumns(ctx);
  StartVariablePage(ctx);
  RowText row(ctx);
  // The names in order, the uses of each along its chain; the row that the last use
  // ends is ended after the loop, and not counted.
  const std::vector<UsedName>& names = usages.usedNames;
  for (std::size_t k = 0; k < names.size() && !SinkFailed(ctx.page); ++k) {
    const UsedName& used = names[k];
    const bool lastName = k + 1 == names.size();
    // The chains lie across the list: the first uses of the names ahead are fetched
    // while this one is printed.
    if (k + kNamesAhead < names.size()) {
      __builtin_prefetch(&nodes[static_cast<std::size_t>(names[k + kNamesAhead].firstUse)]);
    }
    for (std::int32_t at = used.firstUse; at != kNoUse;) {
      const UsageNode& node = nodes[static_cast<std::size_t>(at)];
      AppendUse(ctx, row, used.name, static_cast<std::size_t>(at), node);
      at = node.nextUse;
      if (at == kNoUse ? lastName : SameRow(ctx, node, nodes[static_cast<std::size_t>(at)])) continue;
      row.EndLine();
      CountLine(ctx);
      state.rowStarted = false;
      state.numbersOnRow = 0;
    }
  }
  row.EndLine();
  row.Flush();
}

}  // namespace corvex
