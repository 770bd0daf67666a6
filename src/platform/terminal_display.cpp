// The terminal renderer of the screen model (see terminal_display.h).
#include "platform/terminal_display.h"

#include <algorithm>

#include "platform/cp437.h"

namespace corvex {
namespace {

// The ANSI colour number of each of the first eight colours of the PC palette (black,
// blue, green, cyan, red, magenta, brown, light grey); brown shows as ANSI yellow.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void MoveTo(int column, int row, std::string* out) {
  out->append("\x1b[");
  out->append(std::to_string(row));
  out->push_back(';');
  out->append(std::to_string(column));
  out->push_back('H');
}

}  // namespace

std::string AttributeSequence(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string text = "\x1b[0;";
  text.append(std::to_string(foreground < 8 ? 30 + kAnsiColour[foreground]
                                            : 90 + kAnsiColour[foreground - 8]));
  text.push_back(';');
  text.append(std::to_string(40 + kAnsiColour[background]));
  if ((attribute & 0x80) != 0) text.append(";5");
  text.push_back('m');
  return text;
}

void TerminalDisplay::Render(const ScreenModel& screen, std::string* out) {
  if (valid_ && screen.version() == version_) return;
  const bool everything = !valid_;
  out->append("\x1b[?25l");  // no cursor flicker while cells change
  if (everything) out->append("\x1b[0m\x1b[2J");
  int column = 0;  // where the terminal's cursor stands; 0 when not known
  int row = 0;
  int attribute = -1;  // the attribute the terminal writes in; -1 when not known
  const ScreenModel::Cells& cells = screen.Save();
  for (int modelRow = 1; modelRow <= ScreenModel::kRows; ++modelRow) {
    const int r = TerminalRow(modelRow);
    if (r == 0) continue;
    for (int c = 1; c <= ScreenModel::kColumns; ++c) {
      const std::size_t index = static_cast<std::size_t>((modelRow - 1) * ScreenModel::kColumns + c - 1);
      const ScreenCell cell = cells[index];
      if (!everything && cell == shown_[index]) continue;
      if (row != r || column != c) MoveTo(c, r, out);
      if (attribute != cell.attribute) {
        out->append(AttributeSequence(cell.attribute));
        attribute = cell.attribute;
      }
      out->append(Cp437Glyph(cell.character));
      shown_[index] = cell;
      row = r;
      column = c + 1;
      // Past the last column, where the cursor stands is the terminal's choice.
      if (column > ScreenModel::kColumns) column = 0;
    }
  }
  MoveTo(screen.CursorColumn(), std::max(1, TerminalRow(screen.CursorRow())), out);
  out->append("\x1b[?25h");
  valid_ = true;
  version_ = screen.version();
}

}  // namespace corvex
