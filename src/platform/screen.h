// The screen model: the 80 by 25 colour text screen as the console keeps it. Drawing it
// on a terminal is platform/terminal_display's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvex {

// One character cell: a code page 437 character and a PC text attribute (foreground in
// bits 0-3, background in bits 4-6, blink in bit 7).
struct ScreenCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const ScreenCell&) const = default;
};

inline int Foreground(ScreenCell cell) { return cell.attribute & 0x0F; }
inline int Background(ScreenCell cell) { return (cell.attribute >> 4) & 0x07; }
inline bool Blinks(ScreenCell cell) { return (cell.attribute & 0x80) != 0; }

// The 80 by 25 colour text screen as the console keeps it: cells, a cursor, current
// colours and an output window that limits writing, clearing and scrolling. Columns
// and rows are counted from 1; cursor positions are relative to the window.
class ScreenModel {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  using Cells = std::array<ScreenCell, kColumns * kRows>;

  // A foreground of 16 or more blinks and uses the number less 16.
  void SetForeground(int color);
  // A background is taken modulo 8.
  void SetBackground(int color);
  void SetColors(int foreground, int background) {
    SetForeground(foreground);
    SetBackground(background);
  }
  void SetBorder(int color) { border_ = color; }
  int border() const { return border_; }
  std::uint8_t attribute() const { return attribute_; }

  // Limits output to the given absolute rectangle and homes the cursor in it.
  void SetWindow(int left, int top, int right, int bottom);
  void FullWindow() { SetWindow(1, 1, kColumns, kRows); }
  bool IsFullWindow() const {
    return left_ == 1 && top_ == 1 && right_ == kColumns && bottom_ == kRows;
  }

  // Moves the cursor within the window; a place outside the window is ignored.
  void GotoXY(int column, int row);
  int WhereX() const { return cursorX_; }
  int WhereY() const { return cursorY_; }
  // The cursor as an absolute screen place.
  int CursorColumn() const { return left_ + cursorX_ - 1; }
  int CursorRow() const { return top_ + cursorY_ - 1; }

  // Clears the window in the current colours and homes the cursor.
  void ClearWindow();
  // Clears from the cursor to the right edge of the window.
  void ClearToEndOfLine();

  // Writes text at the cursor as a teletype would: carriage return, line feed, bell
  // and backspace act; every other byte is shown. Wraps at the window's right edge
  // and scrolls the window at its bottom.
  void Write(std::string_view text);
  void WriteChar(std::uint8_t c);
  // GotoXY(column, row) then Write(text), for text of ordinary characters only (no
  // carriage return, line feed, bell or backspace); stored at once when it fits.
  void WritePlainAt(int column, int row, std::string_view text) {
    const int width = right_ - left_ + 1;
    if (column < 1 || row < 1 || column > width || row > bottom_ - top_ + 1 ||
        text.size() > static_cast<std::size_t>(width - column)) {
      WritePlainElsewhere(column, row, text);
      return;
    }
    if (cursorX_ != column || cursorY_ != row) ++version_;  // as GotoXY counts a move
    cursorX_ = column;
    cursorY_ = row;
    ScreenCell* cell = &cells_[Index(CursorColumn(), CursorRow())];
    const std::uint8_t attribute = attribute_;
    for (const char c : text) *cell++ = ScreenCell{static_cast<std::uint8_t>(c), attribute};
    cursorX_ += static_cast<int>(text.size());
    version_ += text.size();
  }
  // Writes text, then carriage return and line feed.
  void WriteLine(std::string_view text);
  // Writes a number right-aligned in width columns.
  void WriteNumber(long value, int width);

  const ScreenCell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // The characters of one absolute row (80 bytes).
  std::string RowText(int row) const;

  const Cells& Save() const { return cells_; }
  void Restore(const Cells& cells);

  // Counts every change of the cells or the cursor, so a display can tell whether to draw.
  std::uint64_t version() const { return version_; }

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  // WritePlainAt where the text does not fit in the window's row from that place, or the
  // place lies outside the window.
  void WritePlainElsewhere(int column, int row, std::string_view text);
  void NewLine();
  void ScrollWindow();

  Cells cells_{};
  std::uint8_t attribute_ = 0x07;
  int border_ = 0;
  int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  int cursorX_ = 1, cursorY_ = 1;
  std::uint64_t version_ = 0;
};

}  // namespace corvex
