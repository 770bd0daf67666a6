// The type size and the frames of a PDF's sheets; see sheet_layout.h.
#include "output/pdf/sheet_layout.h"

#include <algorithm>

#include "output/pdf/printer_page_model.h"

namespace corvex {

// Fits the character grid to the printable area, so the pitch sets only the grid and the type size
// follows from it. The font's advance and line height are divisors and must be above zero.
SheetLayout LayOutSheets(const SheetOptions& options, const FontMeasures& font) {
  SheetLayout layout;
  double width = 210.0 / 25.4 * kPointsPerInch;
  double height = 297.0 / 25.4 * kPointsPerInch;
  if (options.paper == PaperSize::kLetter) {
    width = 8.5 * kPointsPerInch;
    height = 11.0 * kPointsPerInch;
  }
  // One swap covers both options, so asking for both still turns the sheet once.
  if (options.landscape || options.twoUp) std::swap(width, height);
  layout.sheetWidth = width;
  layout.sheetHeight = height;

  // Any value but 10 or 12 counts as 17.
  const std::uint8_t pitch = options.charsPerInch == 10 ? 10 : options.charsPerInch == 12 ? 12 : 17;
  layout.columns = 8 * pitch;  // 80, 96, 136
  layout.rows = pitch == 17 ? 88 : 66;  // 8 lines an inch at 17, else 6
  layout.acrossPerColumn = CellWidth(pitch);
  layout.downPerRow = pitch == 17 ? kDownPerInch / 8 : kDownPerInch / 6;
  layout.framesPerSheet = options.twoUp ? 2 : 1;

  const double printableWidth = width - 2 * kSheetMargin;
  const double printableHeight = height - 2 * kSheetMargin;
  const double frameWidth =
      (printableWidth - (layout.framesPerSheet - 1) * kFrameGutter) / layout.framesPerSheet;
  // The tighter direction decides: upright A4 at 17 with the default measures gives min(6.60,
  // 7.67), so width sets 6.60 points.
  layout.size = std::min(frameWidth / (layout.columns * font.advance),
                         printableHeight / (layout.rows * font.lineHeight));
  layout.lineStep = printableHeight / layout.rows;
  // In that example the height becomes 7.67, under the cap of 7.92.
  layout.height = std::min(layout.lineStep / font.lineHeight, 1.2 * layout.size);
  layout.cellWidth = font.advance * layout.size;
  layout.frameTop = kSheetMargin;
  layout.frameLeft[0] = kSheetMargin;
  // Meaningful only with two frames; with one it lies past the printable width.
  layout.frameLeft[1] = kSheetMargin + frameWidth + kFrameGutter;
  return layout;
}

}  // namespace corvex
