// The links of the PDF's sheets: to a page drawn, at once in the sheet's list of
// annotations; to a page still to come, through an annotation object of its own that
// the sheet's list names and the close writes, when every page has its place.
#include <cmath>

#include "pdf_module/pdf_renderer.h"

namespace corvex {
namespace {

// A link annotation's dictionary up to its destination: its rectangle in whole points.
void AppendLinkHead(std::string& out, const std::int32_t (&box)[4]) {
  out += "<< /Subtype /Link /Rect [";
  for (int k = 0; k < 4; ++k) {
    if (k > 0) out += ' ';
    AppendInteger(out, box[k]);
  }
  out += "] /Border [0 0 0]";
}

}  // namespace

bool PdfRenderer::Placed(int target) const {
  return target > 0 ? target <= pagesDrawn() : -target - 1 < static_cast<int>(graphSheets_.size());
}

std::string PdfRenderer::TargetOf(int target) const {
  if (target > 0) return DestinationOf(target);
  // A graph's sheet, whole.
  std::string destination = "[";
  AppendInteger(destination, graphSheets_[static_cast<std::size_t>(-target - 1)]);
  destination += " 0 R /Fit]";
  return destination;
}

void PdfRenderer::AddLink(const LinkBox& box, int target) {
  if (target == 0) return;
  // Taken outwards to whole points.
  const std::int32_t whole[4] = {static_cast<std::int32_t>(std::floor(box.left)),
                                 static_cast<std::int32_t>(std::floor(box.bottom)),
                                 static_cast<std::int32_t>(std::ceil(box.right)),
                                 static_cast<std::int32_t>(std::ceil(box.top))};
  annotations_ += '\n';
  if (Placed(target)) {
    AppendLinkHead(annotations_, whole);
    annotations_ += " /Dest ";
    annotations_ += TargetOf(target);
    annotations_ += " >>";
    return;
  }
  PendingLink pending{file_.Reserve(), {whole[0], whole[1], whole[2], whole[3]}, target};
  AppendInteger(annotations_, pending.object);
  annotations_ += " 0 R";
  pendingLinks_.push_back(pending);
}

void PdfRenderer::AddCellLinks(const PrintedRow& row, double rowIndex, const std::function<int(int)>& linkedPage) {
  const std::vector<PrintedCell>& cells = row.cells;
  for (std::size_t i = 0; i < cells.size();) {
    if (cells[i].link == 0) {
      ++i;
      continue;
    }
    // The characters that lead to one page, side by side or with blanks between, in one
    // stretch of the frame's width.
    const int segment = SegmentOf(cells[i].across);
    std::size_t j = i;
    while (j + 1 < cells.size() && cells[j + 1].link == cells[i].link && SegmentOf(cells[j + 1].across) == segment) ++j;
    const double top = rowIndex + segment;
    AddLink(LinkBox{CellX(cells[i].across, segment), RowTop(top + 1),
                    CellX(cells[j].across + CellWidth(cells[j].pitch), segment), RowTop(top)},
            linkedPage(cells[i].link));
    i = j + 1;
  }
}

void PdfRenderer::WritePendingLinks() {
  std::string text;
  for (const PendingLink& pending : pendingLinks_) {
    // A page never drawn (past the last page listed): the sheet's list names the null
    // object, which readers pass over, and the reference links nowhere.
    text = "null";
    if (Placed(pending.target)) {
      text.clear();
      AppendLinkHead(text, pending.box);
      text += " /Dest ";
      text += TargetOf(pending.target);
      text += " >>";
    }
    file_.Object(pending.object, text);
  }
  pendingLinks_.clear();
}

}  // namespace corvex
