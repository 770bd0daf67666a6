// The call scan (see call_scan.h). The listing's rules search each known name from
// column 1, entry after entry; the scan gets the same calls from one walk over the
// line's identifier runs, each run's end looked up once in the index of names, and
// applies the rules to the occurrences found there. Where the printer codes or a name
// hold characters that could make new occurrences inside a page reference, each entry
// searches the line on its own, as the rules say.
#include "analysis/call_scan.h"

#include <algorithm>
#include <cstring>

#include "driver/run_context.h"
#include "text/byte_search.h"
#include "text/identifier_runs.h"
#include "text/upper_case.h"
#include "xref/table_memory.h"

namespace corvex {

namespace {

// A name occurrence is searched for only from columns up to this one, and in at most
// kSearchWidth columns from there.
constexpr int kLastSearchStart = 154;
constexpr std::size_t kSearchWidth = 254;

bool IsIdentifierByte(char c) { return IsIdentifierChar(static_cast<unsigned char>(c)); }

// The character after a name occurrence that ends at column `end` (exclusive, 1-based)
// lets it be a call: there is none, or it is no identifier character and no apostrophe.
bool EndsCall(std::string_view line, int end) {
  if (end > static_cast<int>(line.size())) return true;
  const char after = line[static_cast<std::size_t>(end - 1)];
  return !(IsIdentifierByte(after) || after == '\'');
}

void RecordCall(RunContext& ctx, std::int16_t entry, int column, LineScan& line) {
  ProcedureTables& tables = ctx.procedures;
  const std::int16_t page = tables.entries[entry].page;
  if (ctx.options.showProgramFlow && page > 0 && MemoryToSpare(ctx)) {
    line.calls.push_back(PendingCall{column, entry});
  }
  if (tables.callCount < kMaxCalls) {
    tables.callCount = static_cast<std::int16_t>(tables.callCount + 1);
    tables.calls[tables.callCount] = CallEntry{entry, ctx.reader.globalLineNumber};
  }
}

// Inserts the page reference of `entry` at place `at` of the line (cut at 255
// characters), moves the kept calls behind it, and tells the facts. The length
// inserted before the cut; `cutInRun` tells that the cut fell inside a run of
// identifier characters, which now ends with the line.
std::size_t InsertReference(RunContext& ctx, std::int16_t entry, std::size_t at, LineScan& line,
                            bool* cutInRun = nullptr) {
  char reference[kMostReferenceBytes];
  const std::size_t length = FormatPageReference(ctx.codes, ctx.procedures.entries[entry].page, reference);
  std::string& current = ctx.reader.currentLine;
  at = std::min(at, current.size());
  current.insert(at, reference, length);
  if (cutInRun != nullptr) {
    *cutInRun = current.size() > kMaxText && IsIdentifierByte(current[kMaxText - 1]) &&
                IsIdentifierByte(current[kMaxText]);
  }
  CutText(current);
  line.upperCurrent = false;
  if (ctx.facts.gathering) NoteInsertedReference(ctx.facts, at, length, entry);
  for (PendingCall& call : line.calls) {
    if (call.column > static_cast<int>(at)) call.column += static_cast<int>(length);
  }
  return length;
}

// ---- Each entry searching the line on its own ----

// Finds the calls of one entry, left to right. Where it inserts a page reference, it adds
// to `candidates` the entries that may find a call in the line only since.
void ScanCallsOf(RunContext& ctx, std::int16_t entry, LineScan& line, EntrySet& candidates) {
  const std::string& name = ctx.procedures.entries[entry].name;
  if (name.empty()) return;
  int search = 1;
  while (search <= kLastSearchStart) {
    const std::string_view text = UpperLine(ctx, line);
    if (static_cast<std::size_t>(search - 1) > text.size()) break;
    const std::size_t found = text.substr(search - 1, kSearchWidth).find(name);
    if (found == std::string_view::npos) break;
    const int begin = search + static_cast<int>(found);
    const int end = begin + static_cast<int>(name.size());
    const int start = search;
    search = end + 1;

    // The search start needs no word boundary before it. The character after the name
    // is examined whenever there is one, the last of the line included.
    const bool inProgramText = ctx.scan.lineMask[begin - 1] == '0';
    const bool startsWord = begin == start || !IsIdentifierByte(text[begin - 2]);
    if (!(inProgramText && startsWord && EndsCall(text, end))) continue;

    RecordCall(ctx, entry, begin, line);
    const std::int16_t page = ctx.procedures.entries[entry].page;
    if (ctx.options.indexNumbers && page > 0) {
      const std::size_t at = static_cast<std::size_t>(end - 1);
      const std::size_t length = InsertReference(ctx, entry, at, line);
      Rebuild(ctx, line);
      // A name that can be a call now and could not before ends inside the reference: the
      // character behind it is the one that ended the call's name, no identifier character.
      const std::string_view changed = ctx.reader.currentLine;
      const std::size_t behind = std::min(at + length, changed.size());
      CollectEntriesThatMayBeCalled(ctx.procedures.nameIndex, changed.substr(0, behind), at, candidates);
    }
  }
}

void ScanCallsEntryByEntry(RunContext& ctx, LineScan& line) {
  const NameIndex& index = ctx.procedures.nameIndex;
  // Only the entries whose names end in the line where a call's name can end can find a
  // call, and the set grows by those a page reference lets in.
  EntrySet candidates;
  CollectEntriesThatMayBeCalled(index, ctx.reader.currentLine, 0, candidates);
  for (std::int16_t entry = candidates.After(0); entry != 0; entry = candidates.After(entry)) {
    ScanCallsOf(ctx, entry, line, candidates);
  }
}

// ---- One walk over the identifier runs ----

using Occurrence = NameOccurrence;

// Whether the search the rules make for `name` (upper case) takes the occurrence at
// column `begin` for a call's start: the search reaches it from a start at or before
// column 154, finds it within kSearchWidth columns of that start, and it stands there at
// the start or after a character that is no identifier character.
bool SearchTakes(std::string_view line, std::string_view name, int begin) {
  int search = 1;
  while (search <= kLastSearchStart && static_cast<std::size_t>(search - 1) <= line.size()) {
    const std::size_t from = static_cast<std::size_t>(search - 1);
    const std::size_t found = FindUpper(line, from, name);
    if (found == std::string_view::npos || found + name.size() > from + kSearchWidth) return false;
    const int at = static_cast<int>(found) + 1;
    if (at > begin) return false;
    if (at == begin) return at == search || !IsIdentifierByte(line[found - 1]);
    search = at + static_cast<int>(name.size()) + 1;
  }
  return false;
}

// Whether the occurrence is a call, by the rules. A name made of identifier characters
// that stands after a character that is no identifier character is always met by the
// search; only one standing inside a run, or past column 154, needs the search
// itself.
bool IsCall(const RunContext& ctx, const Occurrence& occurrence, std::string_view name) {
  const std::string_view line = ctx.reader.currentLine;
  const int begin = occurrence.begin;
  if (ctx.scan.lineMask[static_cast<std::size_t>(begin - 1)] != '0') return false;
  if (!EndsCall(line, begin + occurrence.length)) return false;
  const bool afterWord = begin > 1 && IsIdentifierByte(line[static_cast<std::size_t>(begin - 2)]);
  if (begin <= kLastSearchStart && !afterWord) return true;
  // Inside a run the search takes the occurrence only when it starts there: one
  // character after an occurrence it met before.
  const int before = begin - 1 - static_cast<int>(name.size());
  if (afterWord && (before < 1 || !HoldsUpperAt(line, static_cast<std::size_t>(before - 1), name))) {
    return false;
  }
  return SearchTakes(line, name, begin);
}

// The comment mask after a page reference was inserted at place `at`: the reference,
// opened and closed in program text, masks as it does on its own, and the rest of the
// line moves behind it; a line cut at 255 characters is masked anew.
void MaskInsertedReference(RunContext& ctx, LineScan& line, std::size_t at, std::size_t length,
                           bool cut) {
  if (cut) {
    Rebuild(ctx, line);
    return;
  }
  ScanState& scan = ctx.scan;
  // The codes hold no character of a comment or a string, and the page's digits none
  // either: references of one length have one mask, made once.
  std::string& mask = ctx.procedures.referenceMask;
  if (mask.size() != length) {
    CommentState state;
    MaskCommentsInto<false>(std::string_view(ctx.reader.currentLine).substr(at, length), state, mask);
  }
  scan.lineMask.insert(at, mask);
  AnalysedLineChanged(scan);
}

void ScanCallsInOneWalk(RunContext& ctx, LineScan& line) {
  ProcedureTables& tables = ctx.procedures;
  const NameIndex& index = tables.nameIndex;
  std::vector<Occurrence>& occurrences = tables.occurrences;
  occurrences.clear();
  EntrySet candidates;
  {
    const std::string_view text = ctx.reader.currentLine;
    NameIndex::Groups groups;
    const auto atRunEnd = [&](std::size_t end) {
      if (!index.MayEndAt(text.data() + end, end >= NameIndex::kLongName)) return;
      const std::size_t count = index.GroupsEndingAt(text, end, groups);
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = index.NameOf(groups[i]).size();
        occurrences.push_back(
            Occurrence{static_cast<int>(end - length) + 1, groups[i], static_cast<std::uint8_t>(length)});
        candidates.InsertAll(index.EntriesOf(groups[i]));
      }
    };
    if (const LineRuns* runs = AnalysedLineRuns(ctx.scan, text)) {
      for (std::size_t k = 0; k < runs->count; ++k) atRunEnd(runs->ends[k]);
    } else {
      ForEachIdentifierRunEnd(text, 0, [&](std::size_t last) { atRunEnd(last + 1); });
    }
  }
  if (occurrences.empty()) return;

  for (std::int16_t entry = candidates.After(0); entry != 0; entry = candidates.After(entry)) {
    const NameIndex::Group group = index.GroupOf(entry);
    const std::string_view name = index.NameOf(group);
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
      const Occurrence occurrence = occurrences[i];
      if (occurrence.group != group || !IsCall(ctx, occurrence, name)) continue;
      RecordCall(ctx, entry, occurrence.begin, line);
      if (!ctx.options.indexNumbers || tables.entries[entry].page <= 0) continue;
      const std::size_t before = ctx.reader.currentLine.size();
      const std::size_t at = static_cast<std::size_t>(occurrence.begin - 1) + occurrence.length;
      bool cutInRun = false;
      const std::size_t length = InsertReference(ctx, entry, at, line, &cutInRun);
      const std::string_view changed = ctx.reader.currentLine;
      const std::size_t size = changed.size();
      MaskInsertedReference(ctx, line, at, length, size < before + length);
      // The occurrences behind the reference move with the text; those the cut took
      // are gone, and a cut inside a run makes the names that end with the line stand
      // there now.
      for (Occurrence& later : occurrences) {
        if (later.begin > static_cast<int>(at)) later.begin += static_cast<int>(length);
        if (later.begin + later.length - 1 > static_cast<int>(size)) later.group = NameIndex::kNone;
      }
      if (cutInRun) {
        NameIndex::Groups groups;
        const std::size_t count = index.GroupsEndingAt(changed, size, groups);
        for (std::size_t k = 0; k < count; ++k) {
          const std::size_t named = index.NameOf(groups[k]).size();
          occurrences.push_back(
              Occurrence{static_cast<int>(size - named) + 1, groups[k], static_cast<std::uint8_t>(named)});
        }
      }
      // The entries whose names end inside the reference search the line too, as they
      // do when each entry searches it: the reference is a comment, so they find no call
      // there, only where the line now ends.
      if (index.NameMayEndInReference()) {
        CollectEntriesThatMayBeCalled(index, changed.substr(0, std::min(at + length, size)), at, candidates);
      }
    }
  }
}

// True when a page reference can make no occurrence of a name and no change to the
// comment mask around it: the printer codes in it hold no identifier character, no
// apostrophe and no character that opens or closes a comment, and every name is made
// of identifier characters.
bool ReferencesStandApart(RunContext& ctx) {
  std::int8_t& codesPlain = ctx.procedures.referenceCodesPlain;
  if (codesPlain < 0) {
    const auto plain = [](const std::string& code) {
      return std::none_of(code.begin(), code.end(), [](char c) {
        return IsIdentifierByte(c) || c == '\'' || c == '{' || c == '}' || c == '(' || c == ')' || c == '*';
      });
    };
    codesPlain = plain(ctx.codes.underlineOn) && plain(ctx.codes.underlineOff) ? 1 : 0;
  }
  return codesPlain == 1 && ctx.procedures.nameIndex.OnlyIdentifierNames();
}

}  // namespace

const std::string& UpperLine(const RunContext& ctx, LineScan& line) {
  if (!line.upperCurrent) {
    UpperCaseInto(ctx.reader.currentLine, line.upper);
    line.upperCurrent = true;
  }
  return line.upper;
}

// The comment mask does not depend on case: it is made from the line as it stands.
void Rebuild(RunContext& ctx, LineScan& line) {
  ctx.scan.commentState = line.startState;
  line.upperCurrent = false;
  CommentMaskInto(ctx.reader.currentLine, ctx.scan.commentState, ctx.scan.lineMask);
  AnalysedLineChanged(ctx.scan);
}

bool MemoryToSpare(RunContext& ctx) {
  return FreeMemoryFigure(ctx.platform.heap) > kMemoryReserve && TakeTableRoom(ctx.tableRoom, ctx) &&
         ctx.platform.heap.Allocate(record_cost::kFlowRecord);
}

void ScanCalls(RunContext& ctx, LineScan& line, CallSearch search) {
  if (search == CallSearch::kOneWalk && ReferencesStandApart(ctx)) {
    ScanCallsInOneWalk(ctx, line);
  } else {
    ScanCallsEntryByEntry(ctx, line);
  }
}

std::size_t FormatPageReference(const PrinterCodes& codes, std::int16_t page, char* out) {
  std::size_t length = 0;
  const auto put = [&](std::string_view text) {
    std::memcpy(out + length, text.data(), text.size());
    length += text.size();
  };
  put(codes.underlineOn);
  put("{PG");
  // The page right-aligned in 3 columns, wider when it does not fit.
  char digits[8];
  std::size_t count = 0;
  const bool negative = page < 0;
  int value = negative ? -static_cast<int>(page) : page;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) digits[count++] = '-';
  for (std::size_t pad = count; pad < 3; ++pad) out[length++] = ' ';
  while (count > 0) out[length++] = digits[--count];
  put("}");
  put(codes.underlineOff);
  return length;
}

}  // namespace corvex
