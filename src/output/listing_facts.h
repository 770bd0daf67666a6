#pragma once

// The facts a hypertext form of the listing needs beyond its bytes: where in the
// listing's byte stream each kind of text begins, which routine each page reference
// names, and which spans of the reports name a line or a page. They are noted where
// the listing already knows them, only while `gathering` is set; nothing here changes
// a byte of the listing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysis/procedure_headings.h"

namespace corvex {

struct RunContext;

// What the bytes from a mark on, up to the next mark, are.
enum class MarkKind : std::uint8_t {
  kCodes,    // printer codes, shown nowhere
  kHeading,  // a page's heading block
  kSource,   // one listed source line (and what follows it unmarked)
  kText,     // lines of the listing or of a report
  kFeed,     // the end of a page: the foot number and the page feed
  kReport,   // no bytes of its own: a report begins on the next page
};

enum class Report : std::uint8_t { kFlow, kCrossReference, kVariables, kCallers, kUnused };

struct ListingMark {
  std::uint64_t offset = 0;  // in the listing's byte stream
  MarkKind kind = MarkKind::kText;
  std::int16_t page = 0;      // kHeading, kSource: the page being written
  std::int16_t value = 0;     // kSource: its global line number; kReport: a Report
  std::uint32_t firstReference = 0;  // kSource: its page references in `references`
  std::uint16_t referenceCount = 0;
  std::uint32_t chapter = 0;  // kSource: the file of a book it is a line of (from 1); 0 for no book
};

// A span of the byte stream that leads to a listed line, or to a page when that line
// is not listed (0: none).
struct LinkSpan {
  std::uint64_t offset = 0;
  std::uint16_t length = 0;
  std::int16_t line = 0;
  std::int16_t page = 0;
};

// A registered routine, as its heading line was listed.
struct RoutineFact {
  std::string name;        // upper case, empty when the heading named none
  std::int16_t page = 0;   // where the heading was listed
  std::int16_t line = 0;   // the heading's global line number
  std::uint32_t chapter = 0;  // the file of a book it stands in (from 1); 0 for no book
};

// A routine of a book that a page reference may lead to, in whichever of its files:
// the heading of its body, or of its declaration when it has none. A reference names it by the entry -1 - its place in
// `ListingFacts::bookTargets`.
struct BookTarget {
  std::string name;
  std::uint32_t chapter = 0;  // the file, from 1
  std::int16_t line = 0;      // the heading's line number in the file's listing
  std::int16_t page = 0;
  bool body = true;           // false: a declaration without a body, which the contents leave out
};

// A file of a book, with the page it begins on.
struct ChapterFact {
  std::string path;
  std::int16_t firstPage = 0;
};

// The marks, references and links are those not yet written by the sink, which drops
// the rest as it goes (DropWrittenFacts); the routines stay for the whole run.
struct ListingFacts {
  bool gathering = false;
  std::vector<ListingMark> marks;  // in stream order
  // By registration number of the routine entry (1-based).
  std::array<RoutineFact, kMaxProcedures + 1> routines{};
  // The entries that the page references of the source lines name, in line order and
  // left to right within a line.
  std::vector<std::int16_t> references;
  std::vector<LinkSpan> links;  // in stream order

  // The references inserted into the line being analysed: where each stands in the
  // line and which entry it names.
  struct PendingReference {
    std::size_t column;
    std::int16_t entry;
  };
  std::vector<PendingReference> pending;
  // Spans of a report row, from the row's first byte, placed when the row is written.
  std::vector<LinkSpan> rowLinks;
  // A section the HTML page shows after the listing: the call graph, when one is drawn.
  std::string callGraphSection;
  // The routines with a call graph of their own in that section (a large program's):
  // the global line of each one's heading, and its graph's number (#calls-N), by line.
  std::vector<std::pair<std::int16_t, std::uint32_t>> routineGraphs;
  // Where in the stream the PDF's pages of the call graph go (after the flow diagram),
  // once the run has come there; 0 before.
  std::uint64_t callGraphAt = 0;

  // A book: the file being listed (from 1; 0 outside the files), its files, every
  // routine body of every file, and for the file being listed the target of each of its
  // heading rows (the modern analysis's, -1 for none).
  std::uint32_t chapter = 0;
  std::vector<ChapterFact> bookFiles;
  std::vector<BookTarget> bookTargets;
  const std::vector<std::int32_t>* headingTargets = nullptr;
  // A single file: each heading row is the target of its own place in bookTargets.
  bool headingRowsAreTargets = false;
};

// The entry a page reference to book target `target` (-1: none) takes; `entry` when
// there is none or the entries have no room for it.
inline std::int16_t BookEntry(std::int32_t target, std::int16_t entry = 0) {
  return target >= 0 && target < 32767 ? static_cast<std::int16_t>(-1 - target) : entry;
}

// The entry of a reference to the routine whose body is heading row `row` of the book's
// file being listed (or of the single file), else `entry`.
inline std::int16_t BookHeadingEntry(const ListingFacts& facts, std::uint32_t row, std::int16_t entry) {
  if (facts.headingRowsAreTargets) return row < facts.bookTargets.size() ? BookEntry(row, entry) : entry;
  if (facts.headingTargets == nullptr || row >= facts.headingTargets->size()) return entry;
  return BookEntry((*facts.headingTargets)[row], entry);
}

inline void NoteMark(ListingFacts& facts, std::uint64_t offset, MarkKind kind, std::int16_t page = 0,
                     std::int16_t value = 0) {
  facts.marks.push_back(ListingMark{offset, kind, page, value, 0, 0});
}

// A heading registered as entry `entry` on the line being analysed.
inline void NoteRoutine(ListingFacts& facts, std::int16_t entry, const std::string& name,
                        std::int16_t page, std::int16_t line) {
  if (entry < 1 || entry > kMaxProcedures) return;
  facts.routines[static_cast<std::size_t>(entry)] = RoutineFact{name, page, line, facts.chapter};
}

// The line being analysed starts afresh: no reference inserted yet.
inline void ForgetPendingReferences(ListingFacts& facts) { facts.pending.clear(); }

// A page reference of `length` bytes naming `entry` was inserted at `column` of the
// line being analysed; the references behind it move along.
inline void NoteInsertedReference(ListingFacts& facts, std::size_t column, std::size_t length,
                                  std::int16_t entry) {
  for (ListingFacts::PendingReference& earlier : facts.pending) {
    if (earlier.column >= column) earlier.column += length;
  }
  facts.pending.push_back({column, entry});
}

// The analysed line is being written from `offset` on as global line `line` of `page`.
inline void NoteSourceLine(ListingFacts& facts, std::uint64_t offset, std::int16_t page, std::int16_t line) {
  ListingMark mark{offset, MarkKind::kSource, page, line,
                   static_cast<std::uint32_t>(facts.references.size()), 0, facts.chapter};
  if (!facts.pending.empty()) {
    if (facts.pending.size() > 1) {
      std::sort(facts.pending.begin(), facts.pending.end(),
                [](const auto& a, const auto& b) { return a.column < b.column; });
    }
    for (const ListingFacts::PendingReference& reference : facts.pending) {
      facts.references.push_back(reference.entry);
    }
    mark.referenceCount = static_cast<std::uint16_t>(std::min<std::size_t>(facts.pending.size(), 65535));
    facts.pending.clear();
  }
  facts.marks.push_back(mark);
}

// A span of the report row being built, `column` bytes from its start.
inline void NoteRowLink(ListingFacts& facts, std::size_t column, std::size_t length, std::int16_t line,
                        std::int16_t page = 0) {
  facts.rowLinks.push_back(
      LinkSpan{column, static_cast<std::uint16_t>(std::min<std::size_t>(length, 255)), line, page});
}

// The row whose spans were noted is written from `offset` on (its first byte, after
// any margin), at most `length` bytes of it; a row that is not written passes
// `length` 0.
inline void PlaceRowLinks(ListingFacts& facts, std::uint64_t offset, std::size_t length) {
  for (LinkSpan span : facts.rowLinks) {
    if (span.offset >= length) continue;
    span.length = static_cast<std::uint16_t>(std::min<std::uint64_t>(span.length, length - span.offset));
    span.offset += offset;
    facts.links.push_back(span);
  }
  facts.rowLinks.clear();
}

// A span written from `offset` on.
inline void NoteLink(ListingFacts& facts, std::uint64_t offset, std::size_t length, std::int16_t line,
                     std::int16_t page = 0) {
  facts.links.push_back(
      LinkSpan{offset, static_cast<std::uint16_t>(std::min<std::size_t>(length, 255)), line, page});
}

// A span that leads to the heading of routine entry `entry`.
inline void NoteRoutineRowLink(ListingFacts& facts, std::size_t column, std::size_t length,
                               std::int16_t entry) {
  if (entry < 1 || entry > kMaxProcedures) return;
  const RoutineFact& routine = facts.routines[static_cast<std::size_t>(entry)];
  NoteRowLink(facts, column, length, routine.line, routine.page);
}

// The sink has written everything the marks before `markCount` and the links before
// `linkCount` describe: they are dropped, with the references of the dropped source
// lines, and the marks kept are renumbered into the references kept. The facts held
// are then those of the part of the listing not yet written, whatever the length of
// the source; a sink calls it as it writes.
void DropWrittenFacts(ListingFacts& facts, std::size_t markCount, std::size_t linkCount);

// The offset in the listing's byte stream that the next byte written to the sink takes.
std::uint64_t SinkOffset(const RunContext& ctx);

// Notes a mark at the sink's offset, when the facts are gathered.
void MarkListing(RunContext& ctx, MarkKind kind, std::int16_t page = 0, std::int16_t value = 0);

}  // namespace corvex
