// The screen model's writes, windows and scrolling (see screen.h).
#include "platform/screen.h"

#include <algorithm>

namespace corvex {

void ScreenModel::SetForeground(int color) {
  const bool blink = color >= 16;
  // Colour 20 gives base 4 with blink, so an attribute of 0x17 becomes 0x94: the mask 0x70 keeps
  // only the background bits, and a foreground below 16 therefore turns blinking off.
  const int base = (blink ? color - 16 : color) & 0x0F;
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | base | (blink ? 0x80 : 0));
}

void ScreenModel::SetBackground(int color) {
  // The second modulo brings a negative colour into 0 to 7: -1 leaves -1, then 7.
  const int base = ((color % 8) + 8) % 8;
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | (base << 4));
}

void ScreenModel::SetWindow(int left, int top, int right, int bottom) {
  // A rectangle off the screen or inside out changes nothing, not even the cursor, so the window
  // bounds can index cells_ without further checks.
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursorX_ = 1;
  cursorY_ = 1;
  ++version_;
}

void ScreenModel::GotoXY(int column, int row) {
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  if (cursorX_ != column || cursorY_ != row) ++version_;
  cursorX_ = column;
  cursorY_ = row;
}

void ScreenModel::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) {
    for (int column = left_; column <= right_; ++column) {
      cells_[Index(column, row)] = ScreenCell{' ', attribute_};
    }
  }
  cursorX_ = 1;
  cursorY_ = 1;
  ++version_;
}

void ScreenModel::ClearToEndOfLine() {
  const int row = CursorRow();
  for (int column = CursorColumn(); column <= right_; ++column) {
    cells_[Index(column, row)] = ScreenCell{' ', attribute_};
  }
  ++version_;
}

// Goes from the top down so that each row is copied before it is overwritten; a window of one row
// is only blanked. The change is counted by WriteChar, which reaches this through NewLine.
void ScreenModel::ScrollWindow() {
  for (int row = top_; row < bottom_; ++row) {
    for (int column = left_; column <= right_; ++column) {
      cells_[Index(column, row)] = cells_[Index(column, row + 1)];
    }
  }
  for (int column = left_; column <= right_; ++column) {
    cells_[Index(column, bottom_)] = ScreenCell{' ', attribute_};
  }
}

void ScreenModel::NewLine() {
  // The column is kept, as a line feed alone does not return to the left edge.
  if (top_ + cursorY_ - 1 >= bottom_) {
    ScrollWindow();
  } else {
    ++cursorY_;
  }
}

void ScreenModel::WriteChar(std::uint8_t c) {
  ++version_;
  switch (c) {
    case 13:
      cursorX_ = 1;
      return;
    case 10:
      NewLine();
      return;
    case 7:
      return;
    case 8:
      if (cursorX_ > 1) --cursorX_;
      return;
    default:
      break;
  }
  cells_[Index(CursorColumn(), CursorRow())] = ScreenCell{c, attribute_};
  // The wrap happens as soon as the last column is filled, so a character in the window's bottom
  // right cell scrolls it at once.
  if (++cursorX_ > right_ - left_ + 1) {
    cursorX_ = 1;
    NewLine();
  }
}

void ScreenModel::Write(std::string_view text) {
  // The ordinary characters that fit on the cursor's row of the window without a wrap
  // are stored at once, with the same cells, cursor and change count as one by one;
  // from the first other character or the wrap on, they are written one by one.
  const int room = right_ - left_ + 1 - cursorX_;  // cells after the cursor's own
  // The row's last cell is left to WriteChar, which does the wrap: in the full window at column
  // 78, room is 2, and the third character goes to column 80 the slow way.
  const std::size_t fast = room <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(room));
  ScreenCell* cell = &cells_[Index(CursorColumn(), CursorRow())];
  const std::uint8_t attribute = attribute_;
  std::size_t done = 0;
  for (; done < fast; ++done) {
    const auto code = static_cast<std::uint8_t>(text[done]);
    if (code == 7 || code == 8 || code == 10 || code == 13) break;
    cell[done] = ScreenCell{code, attribute};
  }
  cursorX_ += static_cast<int>(done);
  version_ += done;
  for (const char c : text.substr(done)) WriteChar(static_cast<std::uint8_t>(c));
}

void ScreenModel::WritePlainElsewhere(int column, int row, std::string_view text) {
  // GotoXY ignores a place outside the window, and the text then goes where the cursor already
  // stands.
  GotoXY(column, row);
  Write(text);
}

void ScreenModel::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void ScreenModel::WriteNumber(long value, int width) {
  // Formatted in place: this is written for every recorded name and use.
  char text[48];
  char* const end = text + sizeof text;
  char* first = end;
  const bool negative = value < 0;
  // Negating as unsigned keeps the smallest long from overflowing.
  unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) *--first = '-';
  while (end - first < width && first > text) *--first = ' ';
  // Only a width above the 48 bytes of the buffer gets here: for 60, 12 blanks go out before the
  // full buffer. A number wider than width is written whole.
  if (end - first < width) {
    Write(std::string(static_cast<std::size_t>(width - (end - first)), ' '));
  }
  Write(std::string_view(first, static_cast<std::size_t>(end - first)));
}

std::string ScreenModel::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) {
    text[static_cast<std::size_t>(column - 1)] = static_cast<char>(At(column, row).character);
  }
  return text;
}

void ScreenModel::Restore(const Cells& cells) {
  cells_ = cells;
  // Cursor, window and colours stay as they are; the new count makes TerminalDisplay compare the
  // cells again.
  ++version_;
}

}  // namespace corvex
