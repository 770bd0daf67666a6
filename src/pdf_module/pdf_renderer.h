// The renderer of the PDF module (see output/pdf/page_renderer.h), drawn with cairo: a
// monospace font found through fontconfig, each character on the printer's grid, bold
// and underline as printed, page references as links, and the document's outline. It
// reads no printer codes and knows nothing of the listing's parts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/pdf/page_renderer.h"

namespace corvex {

class PdfRenderer final : public PageRenderer {
 public:
  // Writes the document to target as it is made.
  PdfRenderer(ByteSink& target, const PdfDocumentInfo& info);
  ~PdfRenderer() override;
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void DrawPage(const PrintedPage& page, const std::function<int(int)>& linkedPage) override;
  int pagesDrawn() const override { return pagesDrawn_; }
  // False when cairo failed at any step.
  bool Finish(const std::vector<OutlineEntry>& outline) override;
  // What cairo said went wrong.
  std::string failure() const override;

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
