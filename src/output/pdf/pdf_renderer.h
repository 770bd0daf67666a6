// Draws printed pages (printer_page_model.h) into a PDF document with cairo: a
// monospace font found through fontconfig, each character on the printer's grid, bold
// and underline as printed, page references as links, and the document's outline. It
// reads no printer codes and knows nothing of the listing's parts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/output_format.h"
#include "output/pdf/printer_page_model.h"

namespace corvex {

class ByteSink;

struct PdfDocumentInfo {
  PaperSize paper = PaperSize::kA4;
  std::string title;
  std::string creator;
  std::string createDate;  // "YYYY-MM-DDThh:mm:ss"; the document's creation date
};

// One bookmark: a title (code page 437 bytes) and the PDF page it opens; level 0 at the
// top, 1 below the last level 0 entry.
struct OutlineEntry {
  std::string title;
  int page = 0;
  int level = 0;
};

class PdfRenderer {
 public:
  // Writes the document to target as it is made.
  PdfRenderer(ByteSink& target, const PdfDocumentInfo& info);
  ~PdfRenderer();
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  // Draws one page, scaled down as a whole when its widest line or its height does not
  // fit inside the margins. linkedPage maps the number of a page reference to the PDF
  // page it links to, 0 for none.
  void DrawPage(const PrintedPage& page, const std::function<int(int)>& linkedPage);
  int pagesDrawn() const { return pagesDrawn_; }
  // Adds the outline and ends the document. False when cairo failed at any step.
  bool Finish(const std::vector<OutlineEntry>& outline);
  // What cairo said went wrong, for a message.
  std::string failure() const;

 private:
  struct Fonts;
  void DrawRow(const PrintedRow& row, const std::function<int(int)>& linkedPage);

  ByteSink& target_;
  struct CairoState;
  std::unique_ptr<CairoState> cairo_;
  std::unique_ptr<Fonts> fonts_;
  double paperWidth_ = 0;
  double paperHeight_ = 0;
  int pagesDrawn_ = 0;
  bool finished_ = false;
};

}  // namespace corvex
