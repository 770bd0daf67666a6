// How a PDF's sheets hold the printed pages: one type size for the whole document, so
// that the columns a line holds at the listing's pitch and the lines a page holds at
// its line spacing fill the printable area of the paper; sheets upright or turned
// sideways, with one listing page or two side by side. It places text; it draws
// nothing.
#pragma once

#include <cstdint>

#include "output/output_format.h"

namespace corvex {

struct SheetOptions {
  PaperSize paper = PaperSize::kA4;
  int charsPerInch = 17;  // 10, 12 or 17
  bool landscape = false;
  bool twoUp = false;  // two frames to a sheet, which is then turned sideways
};

// The font's own measures, in ems: the advance of its characters and the height of
// its line (ascender less descender), at which box-drawing characters join up.
struct FontMeasures {
  double advance = 0.6;
  double lineHeight = 1.164;
  double ascender = 0.928;  // from the top of the line to the baseline
};

inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kSheetMargin = 10.0 / 25.4 * kPointsPerInch;  // 10 mm on every side
inline constexpr double kFrameGutter = 8.0 / 25.4 * kPointsPerInch;   // between two frames

// A frame is the grid of one listing page: `columns` characters across (a printer's
// 8-inch carriage at the pitch) and `rows` lines down (an 11-inch form at the line
// spacing); a longer line wraps onto the next row, and a page that no longer fits
// goes on in the next frame.
struct SheetLayout {
  double sheetWidth = 0;   // points
  double sheetHeight = 0;
  int columns = 0;
  int rows = 0;
  int framesPerSheet = 1;
  // The type: `size` points across (a character's advance is advance * size) and
  // `height` points up, so that the font's line is `lineStep` and bars join from row
  // to row (at most 1.2 times `size`: the type is never drawn taller than that).
  double size = 0;
  double height = 0;
  double cellWidth = 0;  // points
  double lineStep = 0;   // points from one row to the next
  double frameTop = 0;   // the top of the frames, in points from the sheet's top
  double frameLeft[2] = {0, 0};
  // The printer's places (printer_page_model.h) of one column and one line at the
  // listing's pitch and spacing.
  std::int32_t acrossPerColumn = 0;
  std::int32_t downPerRow = 0;
};

SheetLayout LayOutSheets(const SheetOptions& options, const FontMeasures& font);

}  // namespace corvex
