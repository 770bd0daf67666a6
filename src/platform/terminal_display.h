// Drawing the screen model on a terminal: the attribute sequences and the renderer that
// sends only the cells that changed. Reading keys is platform/terminal_keyboard's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace corvex {

// The terminal's text for one PC attribute: the colours of the PC text palette as the
// 16 ANSI colours (foreground 8 to 15 as the bright ones), blink as the terminal's
// blink. Starts from a reset, so it does not depend on what was set before.
std::string AttributeSequence(std::uint8_t attribute);

// Brings a terminal from what it shows to what the screen model holds. It remembers
// the cells it has drawn, so each render sends only the cells that changed, then puts
// the terminal's cursor where the model's cursor stands. The model's 80 by 25 cells
// take the top left corner of a terminal of that size or more. On a terminal of 24
// rows the model's row 2 is left out (the lower half of the title band, an empty row
// on every screen), and the rows below it move up one: row 25 shows on row 24.
class TerminalDisplay {
 public:
  // The fewest rows a terminal may have for the model.
  static constexpr int kFewestRows = ScreenModel::kRows - 1;
  // The terminal's rows: fewer than the model's fold it as above.
  void SetRows(int rows) {
    const bool folded = rows < ScreenModel::kRows;
    if (folded != folded_) valid_ = false;
    folded_ = folded;
  }
  // Appends to `out` what the terminal needs; nothing when the model has not changed
  // since the last render.
  void Render(const ScreenModel& screen, std::string* out);
  // The terminal lost what it showed (it was resized or cleared): the next render
  // clears it and draws every cell.
  void Invalidate() { valid_ = false; }

 private:
  // The terminal row that shows model row `row`; 0 for the row left out.
  int TerminalRow(int row) const { return !folded_ || row < 2 ? row : row == 2 ? 0 : row - 1; }

  ScreenModel::Cells shown_{};
  bool folded_ = false;
  bool valid_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace corvex
