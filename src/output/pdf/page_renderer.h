// Draws printed pages (printer_page_model.h) into a PDF document. The document is
// written by the loadable module corvex-pdf.so, opened the first time a PDF is made,
// so that a run that writes no PDF never loads the font libraries it needs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/graph_drawing.h"
#include "output/output_format.h"
#include "output/pdf/printer_page_model.h"
#include "output/pdf/sheet_layout.h"

namespace corvex {

class ByteSink;

struct PdfDocumentInfo {
  SheetOptions sheets;  // the paper, the listing's pitch, landscape or two up
  std::string title;    // UTF-8
  std::string creator;
  std::string createDate;  // "YYYY-MM-DDThh:mm:ss"; the document's creation date
};

// One bookmark: a title (UTF-8) and the printed page it opens (the first drawn is 1),
// or the graph (DrawGraph, the first drawn 0); level 0 at the top, 1 below the last
// level 0 entry.
struct OutlineEntry {
  std::string title;
  int page = 0;
  int level = 0;
  int graph = -1;
};

class PageRenderer {
 public:
  virtual ~PageRenderer() = default;
  // Draws one printed page in the next frame of the sheets (sheet_layout.h), a line
  // longer than the frame wrapped onto the next row, the rest of a page that no longer
  // fits in the frame after. linkedPage maps the number of a page reference to the
  // printed page it links to (counted as pagesDrawn counts), 0 for none; a page still
  // to come is linked when it is drawn, and not when it never is.
  virtual void DrawPage(const PrintedPage& page, const std::function<int(int)>& linkedPage) = 0;
  virtual int pagesDrawn() const = 0;
  // Draws a call graph on a sheet of its own (turned sideways when the graph is wider
  // than tall), scaled down to fit it, with its title above; the printed pages go on
  // on the next sheet. A node's link to a listing page goes through linkedPage, as a
  // page reference's does; a link to another graph leads to it, drawn before or after.
  virtual void DrawGraph(const GraphDrawing& drawing, const std::function<int(int)>& linkedPage) = 0;
  // Empty, or what the reader is to be told about the document (a font used instead
  // of the one asked for).
  virtual std::string warning() const = 0;
  // Adds the outline and ends the document. False when the drawing failed at any step.
  virtual bool Finish(const std::vector<OutlineEntry>& outline) = 0;
  // What went wrong, for a message.
  virtual std::string failure() const = 0;
  // Memory ran out inside the module, which lets no exception out: the caller ends the
  // run as out of memory. The renderer draws nothing more.
  virtual bool outOfMemory() const = 0;
};

// The file name of the module and the one function it exports, which makes a renderer
// that writes the document to target as it is made; null when memory ran out.
inline constexpr const char* kPdfModuleName = "corvex-pdf.so";
inline constexpr const char* kPdfModuleFactory = "corvex_pdf_create_renderer";
using PdfModuleFactory = PageRenderer* (*)(ByteSink& target, const PdfDocumentInfo& info);

// Opens the module (once per run: first beside the running program, then in the folder
// it is installed to) and makes a renderer writing to target. Null when the module
// cannot be loaded, with the reason in *failure; std::bad_alloc when memory runs out.
std::unique_ptr<PageRenderer> MakePdfRenderer(ByteSink& target, const PdfDocumentInfo& info,
                                              std::string* failure);

}  // namespace corvex
