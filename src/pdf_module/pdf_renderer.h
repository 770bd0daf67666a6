// The renderer of the PDF module (see output/pdf/page_renderer.h): printed pages on the
// sheets of sheet_layout.h, each row's characters as runs of text on the grid in the
// fonts of pdf_fonts.h, bold and underline as printed, page references as links, and
// the document's outline. Each sheet is written out as it ends. It reads no printer
// codes and knows nothing of the listing's parts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/pdf/page_renderer.h"
#include "output/pdf/sheet_layout.h"
#include "pdf_module/pdf_file.h"
#include "pdf_module/pdf_fonts.h"

namespace corvex {

class PdfRenderer final : public PageRenderer {
 public:
  // Writes the document to target as it is made.
  PdfRenderer(ByteSink& target, const PdfDocumentInfo& info);
  ~PdfRenderer() override;
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void DrawPage(const PrintedPage& page, const std::function<int(int)>& linkedPage) override;
  int pagesDrawn() const override { return static_cast<int>(firstFrames_.size()); }
  void DrawGraph(const GraphDrawing& drawing, const std::function<int(int)>& linkedPage) override;
  bool Finish(const std::vector<OutlineEntry>& outline) override;
  std::string failure() const override;
  std::string warning() const override { return fonts_.warning(); }
  bool outOfMemory() const override { return outOfMemory_; }

 private:
  // A place on the sheet in points, from its bottom left as PDF counts.
  struct Point {
    double x;
    double y;
  };
  void NextFrame();
  void EndSheet();
  // Draws the cells [first, last) of a row, which stand in one segment of the frame's
  // width, on the frame's row `row`.
  void DrawSegment(const PrintedRow& row, std::size_t first, std::size_t last, int segment, double rowIndex);
  void MoveTo(double x, double y);
  void FlushRun();
  // Adds a byte of a code to the run, escaped as a literal string needs.
  void AppendToRun(char c) {
    if (c == '(' || c == ')' || c == '\\') {
      run_ += '\\';
    } else if (c == '\r') {
      run_ += "\\r";  // a bare carriage return would be read as a line end
      return;
    }
    run_ += c;
  }
  void UseFont(std::uint16_t font);
  // The links of a row's page references; the row begins on the frame's row `rowIndex`.
  void AddLinks(const PrintedRow& row, double rowIndex, const std::function<int(int)>& linkedPage);
  // The links of the characters that lead to a page (a report's entries).
  void AddCellLinks(const PrintedRow& row, double rowIndex, const std::function<int(int)>& linkedPage);
  // A rectangle of the sheet being drawn, in points from its bottom left.
  struct LinkBox {
    double left;
    double bottom;
    double right;
    double top;
  };
  // A link from `box` of the sheet being drawn to printed page `target`, or to graph
  // -target - 1 when negative (pdf_links.cpp).
  // A page already begun is linked at once; a later one through an annotation of its
  // own, written at the close when the page's place is known (for a page never drawn,
  // the null object: no link).
  void AddLink(const LinkBox& box, int target);
  // Whether the page or graph a link leads to has its place yet.
  bool Placed(int target) const;
  void WritePendingLinks();
  // Where a link leads: the page's or the graph's destination.
  std::string TargetOf(int target) const;
  // Writes the page object `object` of a sheet of the given size, its content stream
  // and its links (annotations_).
  void WritePageObject(int object, double width, double height, const std::string& content);
  // The call graph's sheet (graph_page.cpp): its shapes and texts into content.
  void DrawGraphOrThrow(const GraphDrawing& drawing, const std::function<int(int)>& linkedPage);
  void DrawGraphShape(const GraphShape& shape, std::string& content);
  void DrawGraphText(const GraphShape& shape, std::string& content);
  void AppendText(std::string& content, std::string_view utf8, bool bold);
  void DrawWrapMark(int segment, double rowIndex);
  // Which stretch of the frame's width a place across falls in: 0 the first, each
  // further one wrapped onto the next row.
  int SegmentOf(std::int32_t across) const { return across > 0 ? across / segmentWidth_ : 0; }
  // Where the frame of a printed page (counted from 1) begins: its sheet's page object
  // and its top left corner.
  std::string DestinationOf(int printedPage) const;
  double CellX(std::int32_t across, int segment) const;
  double RowTop(double rowIndex) const;  // from the sheet's bottom
  double Baseline(double rowIndex) const;

  PdfFile file_;
  PdfFonts fonts_;
  SheetLayout layout_;
  FontMeasures measures_;
  PdfDocumentInfo info_;
  std::string loadFailure_;
  int catalog_ = 0;
  int pagesObject_ = 0;
  int resources_ = 0;
  int info_object_ = 0;
  std::vector<int> sheets_;       // the page object of each sheet of printed pages
  std::vector<int> graphSheets_;  // the page object of each graph's sheet
  std::vector<int> kids_;         // the page objects in the document's order
  std::vector<int> firstFrames_;  // the frame each printed page begins in
  int frame_ = -1;                // the frame being drawn, counted over the document
  bool sheetOpen_ = false;
  // The sheet being drawn: its text, its underlines and marks, its link annotations.
  std::string text_;
  std::string shapes_;
  std::string annotations_;
  std::string run_;  // the codes of the run of text being gathered, escaped
  std::string code_;
  std::int64_t textX_ = 0;  // the text position, in ten-thousandths of the type's units
  std::int64_t textY_ = 0;
  int font_ = -1;
  std::int32_t segmentWidth_ = 1;  // the frame's width in places across
  std::int64_t lineUnits_ = 1;  // T*'s step down, in ten-thousandths of the type's units
  bool newRow_ = false;         // the text position is one row above the next run's
  // The links to pages not yet drawn: their annotation's object, rectangle in whole
  // points and printed page.
  struct PendingLink {
    int object;
    std::int32_t box[4];
    int target;
  };
  std::vector<PendingLink> pendingLinks_;
  bool finished_ = false;
  bool outOfMemory_ = false;
  void DrawPageOrThrow(const PrintedPage& page, const std::function<int(int)>& linkedPage);
  bool FinishOrThrow(const std::vector<OutlineEntry>& outline);
};

}  // namespace corvex
