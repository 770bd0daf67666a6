// The PDF sink: printer bytes in, pages drawn as each ends, the outline at the close;
// see pdf_listing_sink.h.
#include "output/pdf/pdf_listing_sink.h"

#include "platform/cp437.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "book/contents.h"
#include "driver/run_context.h"
#include "graph/graph_pages.h"
#include "version.h"

namespace corvex {
namespace {

std::string IsoDate(const CalendarTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

// A name of the listing as UTF-8: a classic listing's names are code page 437.
std::string Utf8Name(const RunContext& ctx, const std::string& name) {
  if (ctx.dialect.modern) return name;
  std::string text;
  for (const char c : name) text.append(Cp437Glyph(static_cast<unsigned char>(c)));
  return text;
}

PdfDocumentInfo DocumentInfo(RunContext& ctx) {
  PdfDocumentInfo info;
  info.sheets = SheetOptions{ctx.options.paper, ctx.options.charsPerInch, ctx.options.landscape,
                             ctx.options.twoUp};
  info.title = Utf8Name(ctx, ctx.options.sourceFileName);
  info.creator = std::string("corvex ") + kVersion;
  info.createDate = IsoDate(ctx.platform.clock.Now());
  return info;
}

}  // namespace

PdfListingSink::PdfListingSink(RunContext& ctx, std::unique_ptr<ByteSink> destination)
    : ctx_(ctx),
      destination_(std::move(destination)),
      firstListingPage_(ctx.options.startingPage),
      renderer_(MakePdfRenderer(*destination_, DocumentInfo(ctx), &loadFailure_)),
      model_(
          ctx.codes,
          [this](const PrintedPage& page) {
            DrawGraphPagesBefore(renderer_->pagesDrawn() + 1);
            // A reference links to its page whether that is drawn already or comes later.
            renderer_->DrawPage(page, [this](int listingPage) { return PdfPageOf(listingPage); });
            if (renderer_->outOfMemory()) throw std::bad_alloc();
          },
          ctx.dialect.modern),
      renderFailed_(renderer_ == nullptr) {
  if (renderer_ != nullptr && !renderer_->warning().empty()) {
    ctx.platform.devices.ErrorLine("corvex: PDF: " + renderer_->warning());
  }
}

PdfListingSink::~PdfListingSink() { Close(); }

int PdfListingSink::PdfPageOf(int listingPage) const {
  const int page = listingPage - firstListingPage_ + 1;
  return page >= 1 ? page : 0;
}

int PdfListingSink::Failure() {
  if (destination_->error() != 0) {
    NoteFailure(destination_->failure());
    return destination_->error();
  }
  if (renderFailed_) NoteFailure("PDF: " + (renderer_ != nullptr ? renderer_->failure() : loadFailure_));
  return renderFailed_ ? io_error::kDiskWrite : 0;
}

void PdfListingSink::TakeReportMarks() {
  ListingFacts& facts = ctx_.facts;
  for (const ListingMark& mark : facts.marks) {
    if (mark.kind == MarkKind::kSource && mark.value > 0) {
      // The page of each listed line, for the report entries that name a line.
      const auto line = static_cast<std::size_t>(mark.value);
      if (linePages_.size() <= line) linePages_.resize(line + 1, 0);
      linePages_[line] = mark.page;
    }
    if (mark.kind != MarkKind::kReport) continue;
    // A mark is never before the last page begun, but may stand where it began.
    reports_.push_back(ReportStart{static_cast<Report>(mark.value), mark.offset,
                                   mark.offset <= lastPageStart_ ? pagesBegun_ : 0});
  }
  if (graphOffset_ == 0 && facts.callGraphAt != 0) {
    graphOffset_ = facts.callGraphAt;
    graphBefore_ = graphOffset_ <= lastPageStart_ ? pagesBegun_ : 0;
  }
  // The outline needs nothing else of the marks; the links are dropped as their bytes
  // are fed (Feed).
  DropWrittenFacts(facts, facts.marks.size(), 0);
}

int PdfListingSink::Emit(std::string_view bytes) {
  if (Failure() != 0) return Failure();
  TakeReportMarks();
  // Where each page begins: a report begins on the first page that begins at or after
  // its mark, a place in the stream.
  for (const char* at = bytes.data(); (at = static_cast<const char*>(std::memchr(
                                          at, '\f', bytes.data() + bytes.size() - at))) != nullptr;
       ++at) {
    lastPageStart_ = received_ + static_cast<std::uint64_t>(at - bytes.data()) + 1;
    ++pagesBegun_;
    for (ReportStart& start : reports_) {
      if (start.page == 0 && start.offset <= lastPageStart_) start.page = pagesBegun_;
    }
    if (graphOffset_ != 0 && graphBefore_ == 0 && graphOffset_ <= lastPageStart_) graphBefore_ = pagesBegun_;
  }
  Feed(bytes);
  received_ += bytes.size();
  return Failure();
}

void PdfListingSink::Feed(std::string_view bytes) {
  // The stretches the report's links cover, each fed with the page it leads to.
  ListingFacts& facts = ctx_.facts;
  const std::uint64_t end = received_ + bytes.size();
  std::uint64_t at = received_;
  std::size_t written = 0;  // links whose bytes have all been fed
  const auto feed = [&](std::uint64_t to, std::uint16_t page) {
    if (to <= at) return;
    model_.LinkTo(page);
    model_.Feed(bytes.substr(static_cast<std::size_t>(at - received_), static_cast<std::size_t>(to - at)));
    at = to;
  };
  for (const LinkSpan& span : facts.links) {
    if (span.offset >= end) break;
    const std::uint64_t spanEnd = span.offset + span.length;
    if (spanEnd > at) {
      feed(std::max(at, span.offset), 0);
      feed(std::min(spanEnd, end), PageOfLink(span));
    }
    if (spanEnd > end) break;
    ++written;
  }
  feed(end, 0);
  model_.LinkTo(0);
  if (written > 0) DropWrittenFacts(facts, 0, written);
}

std::uint16_t PdfListingSink::PageOfLink(const LinkSpan& span) const {
  if (span.page > 0) return static_cast<std::uint16_t>(span.page);
  const auto line = static_cast<std::size_t>(std::max<int>(span.line, 0));
  return line < linePages_.size() && linePages_[line] > 0 ? static_cast<std::uint16_t>(linePages_[line]) : 0;
}

int PdfListingSink::CloseDevice() {
  if (Failure() == 0) {
    TakeReportMarks();
    model_.Finish();
    DrawGraphPagesBefore(0);
    if (!renderer_->Finish(Outline())) renderFailed_ = true;
    if (renderer_->outOfMemory()) throw std::bad_alloc();
  }
  const int closeError = destination_->Close();
  const int failure = Failure();
  return failure != 0 ? failure : closeError;
}

int PdfListingSink::Place() {
  const int error = destination_->Commit();
  if (error != 0) NoteFailure(destination_->failure());
  return error;
}

void PdfListingSink::DrawGraphPagesBefore(int page) {
  if (graphOffset_ == 0 || graphDrawn_ || (page != 0 && graphBefore_ != page)) return;
  graphDrawn_ = true;
  std::vector<GraphDrawing> drawings;
  std::string failure;
  if (!CallGraphDrawings(ctx_, &drawings, &failure)) {
    ctx_.platform.devices.ErrorLine("corvex: PDF: the call graph is left out: " + failure);
    return;
  }
  for (const GraphDrawing& drawing : drawings) {
    renderer_->DrawGraph(drawing, [this](int listingPage) { return PdfPageOf(listingPage); });
    if (renderer_->outOfMemory()) throw std::bad_alloc();
    graphTitles_.push_back(drawing.title);
  }
}

// A book's outline: each file at its first page, its routines below it.
std::vector<OutlineEntry> PdfListingSink::BookOutline() const {
  std::vector<OutlineEntry> outline;
  for (const book::Chapter& chapter : *ctx_.bookChapters) {
    const int first = PdfPageOf(chapter.firstPage);
    if (first < 1) continue;
    outline.push_back(OutlineEntry{Utf8Name(ctx_, chapter.path), first, 0});
    for (const book::ContentsRoutine& routine : chapter.routines) {
      const int page = PdfPageOf(routine.page);
      if (page < 1) continue;
      outline.push_back(
          OutlineEntry{Utf8Name(ctx_, routine.name) + " (page " + std::to_string(routine.page) + ")", page, 1});
    }
  }
  return outline;
}

std::vector<OutlineEntry> PdfListingSink::Outline() const {
  // The routines in the order their headings were met: the cross-reference sorts the
  // table by name and leaves each entry's place before the sort in entryNumber.
  const ProcedureTables& tables = ctx_.procedures;
  const int count = std::clamp<int>(tables.procedureCount, 0, kMaxProcedures);
  std::vector<std::pair<int, const ProcedureEntry*>> met;
  for (int i = 1; i <= count; ++i) {
    const ProcedureEntry& entry = tables.entries[i];
    met.emplace_back(entry.entryNumber > 0 ? entry.entryNumber : i, &entry);
  }
  std::stable_sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<OutlineEntry> routines;
  for (const auto& [order, entry] : met) {
    // A superseded heading (a forward declaration's) has its page negated.
    const int page = entry->page > 0 ? PdfPageOf(entry->page) : 0;
    if (entry->name.empty() || page < 1) continue;
    routines.push_back(
        OutlineEntry{Utf8Name(ctx_, entry->name) + " (page " + std::to_string(entry->page) + ")", page, 1});
  }
  std::stable_sort(routines.begin(), routines.end(),
                   [](const OutlineEntry& a, const OutlineEntry& b) { return a.page < b.page; });

  std::vector<OutlineEntry> outline;
  if (ctx_.bookChapters != nullptr) {
    outline = BookOutline();
  } else {
    outline.push_back(OutlineEntry{"Listing of " + Utf8Name(ctx_, ctx_.options.sourceFileName), 1, 0});
    outline.insert(outline.end(), routines.begin(), routines.end());
  }
  // The call graph's entries, where its pages stand among the reports: the whole
  // graph, or the graph of the groups with each group's below it.
  const auto addGraph = [&] {
    for (std::size_t k = 0; k < graphTitles_.size(); ++k) {
      outline.push_back(OutlineEntry{graphTitles_[k], 0, k == 0 ? 0 : 1, static_cast<int>(k)});
    }
  };
  bool graphListed = false;
  for (const ReportStart& start : reports_) {
    if (!graphListed && start.offset >= graphOffset_ && graphOffset_ != 0) {
      addGraph();
      graphListed = true;
    }
    // A report whose mark is after the last page feed begins on the page after it.
    const int page = start.page != 0 ? start.page : pagesBegun_ + 1;
    const char* title = start.report == Report::kFlow             ? "Flow diagram"
                        : start.report == Report::kCrossReference ? "Cross Reference List"
                        : start.report == Report::kCallers        ? "Callers List"
                        : start.report == Report::kUnused         ? "Routines never called"
                                                                  : "Variable index";
    outline.push_back(OutlineEntry{title, page, 0});
  }
  if (!graphListed) addGraph();
  return outline;
}

}  // namespace corvex
