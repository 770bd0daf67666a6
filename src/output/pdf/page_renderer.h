// Draws printed pages (printer_page_model.h) into a PDF document. The drawing is done
// with cairo in the loadable module corvex-pdf.so, opened the first time a PDF is made,
// so that a run that writes no PDF never loads cairo and the libraries it needs.
#pragma once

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

class PageRenderer {
 public:
  virtual ~PageRenderer() = default;
  // Draws one page, scaled down as a whole when its widest line or its height does not
  // fit inside the margins. linkedPage maps the number of a page reference to the PDF
  // page it links to, 0 for none.
  virtual void DrawPage(const PrintedPage& page, const std::function<int(int)>& linkedPage) = 0;
  virtual int pagesDrawn() const = 0;
  // Adds the outline and ends the document. False when the drawing failed at any step.
  virtual bool Finish(const std::vector<OutlineEntry>& outline) = 0;
  // What went wrong, for a message.
  virtual std::string failure() const = 0;
};

// The file name of the module and the one function it exports, which makes a renderer
// that writes the document to target as it is made.
inline constexpr const char* kPdfModuleName = "corvex-pdf.so";
inline constexpr const char* kPdfModuleFactory = "corvex_pdf_create_renderer";
using PdfModuleFactory = PageRenderer* (*)(ByteSink& target, const PdfDocumentInfo& info);

// Opens the module (once per run: first beside the running program, then in the folder
// it is installed to) and makes a renderer writing to target. Null when the module
// cannot be loaded, with the reason in *failure.
std::unique_ptr<PageRenderer> MakePdfRenderer(ByteSink& target, const PdfDocumentInfo& info,
                                              std::string* failure);

}  // namespace corvex
