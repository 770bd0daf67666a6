// Draws printed pages onto the sheets of a PDF; see pdf_renderer.h. Every character
// is a glyph of a monospaced font whose declared width is one grid cell, so a row's
// characters are runs of text that the reader advances by itself: one text position
// for each run, none for each glyph. The text stays text, found and copied by any
// reader, and stands where the printer would put it on the grid.
#include "pdf_module/pdf_renderer.h"

#include <cmath>
#include <new>

#include "platform/byte_io.h"

namespace corvex {
namespace {

// A gap of at most this many columns between two characters is filled with blanks,
// cheaper than a move of the text position.
constexpr std::int32_t kMostBlanksFilled = 24;

}  // namespace

PdfRenderer::PdfRenderer(ByteSink& target, const PdfDocumentInfo& info) : file_(target), info_(info) {
  if (fonts_.Load(&loadFailure_)) measures_ = fonts_.measures();
  layout_ = LayOutSheets(info.sheets, measures_);
  segmentWidth_ = std::max(1, layout_.acrossPerColumn * layout_.columns);
  // The step from row to row in the type's units, to four places; the type's height
  // is made to match it exactly, so that T* lands on the next row.
  lineUnits_ = std::max<std::int64_t>(1, std::llround(layout_.lineStep / layout_.height * 1e4));
  layout_.height = layout_.lineStep / (static_cast<double>(lineUnits_) / 1e4);
  catalog_ = file_.Reserve();
  pagesObject_ = file_.Reserve();
  resources_ = file_.Reserve();
  info_object_ = file_.Reserve();
}

PdfRenderer::~PdfRenderer() = default;

double PdfRenderer::CellX(std::int32_t across, int segment) const {
  const double column = static_cast<double>(across) / layout_.acrossPerColumn - segment * layout_.columns;
  return layout_.frameLeft[frame_ % layout_.framesPerSheet] + column * layout_.cellWidth;
}

double PdfRenderer::RowTop(double rowIndex) const {
  return layout_.sheetHeight - layout_.frameTop - rowIndex * layout_.lineStep;
}

double PdfRenderer::Baseline(double rowIndex) const {
  // The font's line, ascender to descender, centred in the row.
  const double pad = (layout_.lineStep - measures_.lineHeight * layout_.height) / 2;
  return RowTop(rowIndex) - pad - measures_.ascender * layout_.height;
}

void PdfRenderer::NextFrame() {
  ++frame_;
  if (frame_ % layout_.framesPerSheet != 0) return;
  if (sheetOpen_) EndSheet();
  sheets_.push_back(file_.Reserve());
  kids_.push_back(sheets_.back());
  sheetOpen_ = true;
  text_ = "BT\n";
  AppendNumber(text_, layout_.size, 4);
  text_ += " 0 0 ";
  AppendNumber(text_, layout_.height, 4);
  text_ += " 0 0 Tm\n";
  AppendNumber(text_, static_cast<double>(lineUnits_) / 1e4, 4);
  text_ += " TL\n";
  textX_ = 0;
  textY_ = 0;
  font_ = -1;
  newRow_ = false;
  run_.clear();
  shapes_.clear();
  annotations_.clear();
}

void PdfRenderer::FlushRun() {
  if (run_.empty()) return;
  text_ += '(';
  text_ += run_;
  text_ += ')';
  // The first run after a move to a row below is shown by ', which makes the move.
  text_ += newRow_ ? "'\n" : "Tj\n";
  newRow_ = false;
  run_.clear();
}

void PdfRenderer::MoveTo(double x, double y) {
  FlushRun();
  if (newRow_) {
    text_ += "T*\n";
    newRow_ = false;
  }
  const std::int64_t toX = std::llround(x / layout_.size * 1e4);
  const std::int64_t toY = std::llround(y / layout_.height * 1e4);
  const std::int64_t down = textY_ - toY;
  const bool rowsDown = down > 0 && down % lineUnits_ == 0;
  if (rowsDown) {
    // A row or more further down: T* for each but the last, which the run's ' makes.
    for (std::int64_t k = down / lineUnits_; k > 1; --k) text_ += "T*\n";
    newRow_ = true;
  }
  if (toX != textX_ || !rowsDown) {
    AppendNumber(text_, static_cast<double>(toX - textX_) / 1e4, 4);
    text_ += ' ';
    AppendNumber(text_, rowsDown ? 0.0 : static_cast<double>(toY - textY_) / 1e4, 4);
    text_ += " Td\n";
  }
  textX_ = toX;
  textY_ = toY;
}

void PdfRenderer::UseFont(std::uint16_t font) {
  if (font == font_) return;
  FlushRun();
  text_ += "/F";
  AppendInteger(text_, font);
  text_ += " 1 Tf\n";
  font_ = font;
}

void PdfRenderer::DrawSegment(const PrintedRow& row, std::size_t first, std::size_t last, int segment,
                              double rowIndex) {
  const std::vector<PrintedCell>& cells = row.cells;
  const double baseline = Baseline(rowIndex);
  std::int32_t next = -1;  // where the run's next character would stand
  for (std::size_t i = first; i < last; ++i) {
    const PrintedCell& cell = cells[i];
    const bool bold = (cell.style & kStyleBold) != 0;
    const std::int32_t gap = cell.across - next;
    if (next >= 0 && gap > 0 && gap % layout_.acrossPerColumn == 0 &&
        gap / layout_.acrossPerColumn <= kMostBlanksFilled) {
      // Blanks of the face in use: a fallback font's are no grid faces' one byte.
      const int face = font_ == 1 ? 1 : 0;
      UseFont(static_cast<std::uint16_t>(face));
      fonts_.NoteAscii(face, ' ');
      run_.append(static_cast<std::size_t>(gap / layout_.acrossPerColumn), ' ');
    } else if (gap != 0) {
      MoveTo(CellX(cell.across, segment), baseline);
    }
    next = cell.across + layout_.acrossPerColumn;
    const int face = bold ? 1 : 0;
    if (cell.code < 127 && fonts_.DrawsAscii(face, static_cast<unsigned char>(cell.code))) {
      // Most characters: the byte itself in the plain or bold face.
      UseFont(static_cast<std::uint16_t>(face));
      fonts_.NoteAscii(face, static_cast<unsigned char>(cell.code));
      AppendToRun(static_cast<char>(cell.code));
      continue;
    }
    const FontGlyph glyph = fonts_.Find(cell.code, bold);
    UseFont(glyph.font);
    code_.clear();
    fonts_.AppendCode(code_, glyph, cell.code);
    const double squeeze = fonts_.Squeeze(glyph);
    if (squeeze < 1) {
      // A wide glyph (an ideograph) drawn narrower, to keep its cell.
      FlushRun();
      AppendNumber(text_, squeeze * 100, 2);
      text_ += " Tz\n";
    }
    for (const char c : code_) AppendToRun(c);
    if (squeeze < 1) {
      FlushRun();
      text_ += "100 Tz\n";
    }
  }

  // Underlines: one stroke under each stretch of underlined characters side by side.
  const double thickness = std::max(0.4, 0.05 * layout_.height);
  const double under = baseline - 0.1 * layout_.height - thickness;
  for (std::size_t i = first; i < last;) {
    if ((cells[i].style & kStyleUnderlined) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < last && (cells[j + 1].style & kStyleUnderlined) != 0 &&
           cells[j + 1].across == cells[j].across + CellWidth(cells[j].pitch)) {
      ++j;
    }
    const double left = CellX(cells[i].across, segment);
    const double right = CellX(cells[j].across + CellWidth(cells[j].pitch), segment);
    AppendNumber(shapes_, left);
    shapes_ += ' ';
    AppendNumber(shapes_, under);
    shapes_ += ' ';
    AppendNumber(shapes_, right - left);
    shapes_ += ' ';
    AppendNumber(shapes_, thickness);
    shapes_ += " re\n";
    i = j + 1;
  }
}

// No exception leaves the module, whose C++ runtime is its own: memory running out is
// noted, and the program ends the run.
void PdfRenderer::DrawPage(const PrintedPage& page, const std::function<int(int)>& linkedPage) {
  if (outOfMemory_) return;
  try {
    DrawPageOrThrow(page, linkedPage);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
}

bool PdfRenderer::Finish(const std::vector<OutlineEntry>& outline) {
  if (outOfMemory_) return false;
  try {
    return FinishOrThrow(outline);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return false;
  }
}

void PdfRenderer::DrawPageOrThrow(const PrintedPage& page, const std::function<int(int)>& linkedPage) {
  NextFrame();
  firstFrames_.push_back(frame_);
  if (!loadFailure_.empty()) return;
  double shift = 0;  // rows the wrapped lines took so far
  double base = 0;   // rows of the page in the frames before this one
  for (const PrintedRow& row : page.rows) {
    const std::vector<PrintedCell>& cells = row.cells;
    if (cells.empty()) continue;
    double at = static_cast<double>(row.down) / layout_.downPerRow + shift - base;
    const int lastSegment = SegmentOf(cells.back().across);
    if (at + lastSegment + 1 > layout_.rows + 1e-6 && at > 1e-6) {
      // The page goes on in the next frame, from this row on.
      NextFrame();
      base += at;
      at = 0;
    }
    std::size_t first = 0;
    for (int segment = 0; segment <= lastSegment; ++segment) {
      std::size_t last = cells.size();
      if (segment < lastSegment) {
        last = first;
        while (last < cells.size() && SegmentOf(cells[last].across) == segment) ++last;
        DrawWrapMark(segment, at + segment);
      }
      DrawSegment(row, first, last, segment, at + segment);
      first = last;
    }
    shift += lastSegment;
    AddLinks(row, at, linkedPage);
    AddCellLinks(row, at, linkedPage);
  }
}

void PdfRenderer::DrawWrapMark(int segment, double rowIndex) {
  // An arrowhead past the frame's edge: the line goes on below.
  const double x = CellX((segment + 1) * layout_.columns * layout_.acrossPerColumn, segment) + 0.2 * layout_.cellWidth;
  const double middle = RowTop(rowIndex + 0.5);
  const double half = 0.3 * layout_.lineStep;
  const char* ops[] = {" m\n", " l\n", " l\n"};
  const double points[][2] = {{x, middle + half}, {x + 1.2 * half, middle}, {x, middle - half}};
  for (int k = 0; k < 3; ++k) {
    AppendNumber(shapes_, points[k][0]);
    shapes_ += ' ';
    AppendNumber(shapes_, points[k][1]);
    shapes_ += ops[k];
  }
  shapes_ += "h\n";
}

void PdfRenderer::AddLinks(const PrintedRow& row, double rowIndex, const std::function<int(int)>& linkedPage) {
  for (const PrintedReference& reference : FindPageReferences(row)) {
    const int target = linkedPage(reference.page);
    if (target < 1) continue;
    const PrintedCell& first = row.cells[reference.first];
    const PrintedCell& last = row.cells[reference.last];
    // A reference that a wrap breaks links from its start to the frame's edge.
    const int segment = SegmentOf(first.across);
    const double left = CellX(first.across, segment);
    const double right = SegmentOf(last.across) == segment
                             ? CellX(last.across + CellWidth(last.pitch), segment)
                             : CellX((segment + 1) * layout_.columns * layout_.acrossPerColumn, segment);
    const double top = rowIndex + segment;
    AddLink(LinkBox{left, RowTop(top + 1), right, RowTop(top)}, target);
  }
}

std::string PdfRenderer::DestinationOf(int printedPage) const {
  const int frame = firstFrames_[static_cast<std::size_t>(printedPage - 1)];
  std::string destination = "[";
  AppendInteger(destination, sheets_[static_cast<std::size_t>(frame / layout_.framesPerSheet)]);
  destination += " 0 R /XYZ ";
  AppendInteger(destination, static_cast<std::int64_t>(layout_.frameLeft[frame % layout_.framesPerSheet]));
  destination += ' ';
  AppendInteger(destination, static_cast<std::int64_t>(layout_.sheetHeight - layout_.frameTop / 2));
  destination += " null]";
  return destination;
}

void PdfRenderer::EndSheet() {
  FlushRun();
  text_ += "ET\n";
  if (!shapes_.empty()) {
    text_ += shapes_;
    text_ += "f\n";
  }
  WritePageObject(sheets_.back(), layout_.sheetWidth, layout_.sheetHeight, text_);
  sheetOpen_ = false;
}

void PdfRenderer::WritePageObject(int object, double width, double height, const std::string& content) {
  const int stream = file_.Reserve();
  file_.Stream(stream, "", content);
  std::string page = "<< /Type /Page /Parent ";
  AppendInteger(page, pagesObject_);
  page += " 0 R /MediaBox [0 0 ";
  AppendNumber(page, width, 3);
  page += ' ';
  AppendNumber(page, height, 3);
  page += "] /Resources ";
  AppendInteger(page, resources_);
  page += " 0 R /Contents ";
  AppendInteger(page, stream);
  page += " 0 R";
  if (!annotations_.empty()) page += " /Annots [" + annotations_ + "\n]";
  page += " >>";
  file_.Object(object, page);
  annotations_.clear();
}

std::string PdfRenderer::failure() const { return loadFailure_.empty() ? "the PDF could not be written" : loadFailure_; }

bool PdfRenderer::FinishOrThrow(const std::vector<OutlineEntry>& outline) {
  if (finished_) return loadFailure_.empty();
  finished_ = true;
  if (!loadFailure_.empty()) return false;
  // A document has at least one page: a listing stopped before its first is one blank sheet.
  if (firstFrames_.empty()) DrawPageOrThrow(PrintedPage{}, [](int) { return 0; });
  if (sheetOpen_) EndSheet();
  WritePendingLinks();
  fonts_.Write(file_, resources_);

  std::string pages = "<< /Type /Pages /Kids [";
  for (const int sheet : kids_) {
    pages += ' ';
    AppendInteger(pages, sheet);
    pages += " 0 R";
  }
  pages += " ] /Count ";
  AppendInteger(pages, static_cast<std::int64_t>(kids_.size()));
  pages += " >>";
  file_.Object(pagesObject_, pages);

  // The outline: entries of level 0, each with the entries of level 1 after it.
  struct Item {
    const OutlineEntry* entry;
    int object;
    int parent;  // an index, -1 for the outline itself
    std::vector<int> children;
  };
  std::vector<Item> items;
  std::vector<int> tops;
  for (const OutlineEntry& entry : outline) {
    const int target = entry.graph >= 0 ? -entry.graph - 1 : entry.page;
    if (target == 0 || !Placed(target)) continue;
    const int parent = entry.level > 0 && !tops.empty() ? tops.back() : -1;
    items.push_back(Item{&entry, file_.Reserve(), parent, {}});
    const int index = static_cast<int>(items.size() - 1);
    (parent < 0 ? tops : items[static_cast<std::size_t>(parent)].children).push_back(index);
  }
  const int outlines = items.empty() ? 0 : file_.Reserve();
  const auto reference = [](std::string& out, const char* key, int object) {
    out += key;
    AppendInteger(out, object);
    out += " 0 R";
  };
  const auto writeList = [&](const std::vector<int>& list, int parentObject) {
    for (std::size_t k = 0; k < list.size(); ++k) {
      const Item& item = items[static_cast<std::size_t>(list[k])];
      std::string text = "<< /Title ";
      AppendTextString(text, item.entry->title);
      reference(text, " /Parent ", parentObject);
      if (k > 0) reference(text, " /Prev ", items[static_cast<std::size_t>(list[k - 1])].object);
      if (k + 1 < list.size()) reference(text, " /Next ", items[static_cast<std::size_t>(list[k + 1])].object);
      if (!item.children.empty()) {
        reference(text, " /First ", items[static_cast<std::size_t>(item.children.front())].object);
        reference(text, " /Last ", items[static_cast<std::size_t>(item.children.back())].object);
        text += " /Count ";
        AppendInteger(text, static_cast<std::int64_t>(item.children.size()));
      }
      text += " /Dest " + TargetOf(item.entry->graph >= 0 ? -item.entry->graph - 1 : item.entry->page) + " >>";
      file_.Object(item.object, text);
    }
  };
  if (outlines != 0) {
    writeList(tops, outlines);
    for (const int top : tops) writeList(items[static_cast<std::size_t>(top)].children, items[static_cast<std::size_t>(top)].object);
    std::string text = "<< /Type /Outlines";
    reference(text, " /First ", items[static_cast<std::size_t>(tops.front())].object);
    reference(text, " /Last ", items[static_cast<std::size_t>(tops.back())].object);
    text += " /Count ";
    AppendInteger(text, static_cast<std::int64_t>(items.size()));
    text += " >>";
    file_.Object(outlines, text);
  }

  std::string text = "<< /Title ";
  AppendTextString(text, info_.title);
  text += " /Creator ";
  AppendTextString(text, info_.creator);
  if (info_.createDate.size() >= 19) {
    // "YYYY-MM-DDThh:mm:ss" as D:YYYYMMDDhhmmss.
    std::string date = "D:";
    for (const char c : info_.createDate) {
      if (c >= '0' && c <= '9') date += c;
    }
    text += " /CreationDate ";
    AppendLiteral(text, date);
  }
  text += " >>";
  file_.Object(info_object_, text);

  text = "<< /Type /Catalog";
  reference(text, " /Pages ", pagesObject_);
  if (outlines != 0) reference(text, " /Outlines ", outlines);
  text += " >>";
  file_.Object(catalog_, text);
  file_.Finish(catalog_, info_object_);
  return true;
}

}  // namespace corvex

// The module's one entry, looked up by the program when it loads the module.
extern "C" __attribute__((visibility("default"))) corvex::PageRenderer* corvex_pdf_create_renderer(
    corvex::ByteSink& target, const corvex::PdfDocumentInfo& info) {
  try {
    return new corvex::PdfRenderer(target, info);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
