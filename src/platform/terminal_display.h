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
// take the top left corner of a terminal of that size or more.
class TerminalDisplay {
 public:
  // Appends to `out` what the terminal needs; nothing when the model has not changed
  // since the last render.
  void Render(const ScreenModel& screen, std::string* out);
  // The terminal lost what it showed (it was resized or cleared): the next render
  // clears it and draws every cell.
  void Invalidate() { valid_ = false; }

 private:
  ScreenModel::Cells shown_{};
  bool valid_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace corvex
