// The sink of a listing written as PDF: it takes the printer bytes as any sink does,
// lays them out page by page as they come (PrinterPageModel), draws each finished page
// (PageRenderer, from the PDF module) and, at its close, adds the outline (from the run's procedure table and
// the report marks of its facts) and writes the document's end to its destination.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/listing_facts.h"
#include "output/pdf/page_renderer.h"
#include "output/pdf/printer_page_model.h"
#include "platform/byte_io.h"

namespace corvex {

struct RunContext;

class PdfListingSink : public ByteSink {
 public:
  // ctx outlives the sink; its options, codes and clock are read now, its procedure
  // table and facts at the close.
  PdfListingSink(RunContext& ctx, std::unique_ptr<ByteSink> destination);
  ~PdfListingSink() override;

 protected:
  int Emit(std::string_view bytes) override;
  int CloseDevice() override;
  // The destination (a disk file written aside) takes its target's place only when the
  // run's writing went well.
  int Place() override;

 private:
  // The PDF page that shows a listing page, 0 when no page shows it.
  int PdfPageOf(int listingPage) const;
  // The error number of the first failure, its text noted; 0 while all goes well.
  int Failure();
  std::vector<OutlineEntry> Outline() const;
  std::vector<OutlineEntry> BookOutline() const;

  RunContext& ctx_;
  std::unique_ptr<ByteSink> destination_;
  int firstListingPage_;  // the listing page that the first PDF page shows
  std::string loadFailure_;  // why the PDF module could not be loaded
  std::unique_ptr<PageRenderer> renderer_;  // null when it could not
  PrinterPageModel model_;
  // Takes the report marks from the facts, which are then dropped, and the page of each
  // source line.
  void TakeReportMarks();
  // Feeds the bytes to the page model, the stretches that the facts' links cover as
  // leading to their pages; the links fed are dropped.
  void Feed(std::string_view bytes);
  // The listing page a link leads to: its own, or its line's; 0 for none.
  std::uint16_t PageOfLink(const LinkSpan& span) const;
  std::vector<std::int16_t> linePages_;  // by global line number

  std::uint64_t received_ = 0;        // bytes taken so far
  std::uint64_t lastPageStart_ = 0;   // the offset in the stream where the last page began
  int pagesBegun_ = 1;
  // The reports, where they begin in the stream and the page that begins at or after
  // that place (0 while it has not begun).
  struct ReportStart {
    Report report;
    std::uint64_t offset;
    int page;
  };
  std::vector<ReportStart> reports_;
  bool renderFailed_ = false;

  // The call graph's pages: where they stand in the stream (0 while the run has not
  // come there) and the page they come before (0 while it has not begun), and the
  // titles of the graphs drawn, for the outline.
  std::uint64_t graphOffset_ = 0;
  int graphBefore_ = 0;
  bool graphDrawn_ = false;
  std::vector<std::string> graphTitles_;
  // Draws the graph's pages when they come before printed page `page` (0: at the end).
  void DrawGraphPagesBefore(int page);
};

}  // namespace corvex
