// The pages a code-driven printer makes of a listing's bytes: where each character lands,
// at which pitch and line spacing, bold or underlined, and where the page references
// stand. It knows the codes of the run's printer definition; it draws nothing (the PDF
// renderer does) and never changes the bytes it is given.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvex {

struct PrinterCodes;

// Places across the page in 1/1020 inch, a whole number of units for a character at 10,
// 12 and 17 characters per inch; places down the page in 1/216 inch, the step of the
// printer's line spacing.
inline constexpr int kAcrossPerInch = 1020;
inline constexpr int kDownPerInch = 216;

inline constexpr std::uint8_t kStyleBold = 1;
inline constexpr std::uint8_t kStyleUnderlined = 2;

struct PrintedCell {
  std::int32_t across = 0;  // left edge of the character
  char32_t code = 0;        // the character, in Unicode
  std::uint8_t style = 0;   // kStyleBold, kStyleUnderlined
  std::uint8_t pitch = 10;  // characters per inch: 10, 12 or 17
  std::uint16_t link = 0;   // the listing page the character leads to, 0 for none
};

// The width of a character at a pitch, in places across.
inline constexpr std::int32_t CellWidth(std::uint8_t pitch) { return kAcrossPerInch / pitch; }

// One printed line. Blanks are kept only where they are underlined; the others are the
// room between the cells.
struct PrintedRow {
  std::int32_t down = 0;     // top of the line, from the top of the page
  std::int32_t spacing = 0;  // the line spacing in force when it was printed
  std::vector<PrintedCell> cells;  // left to right
};

struct PrintedPage {
  std::vector<PrintedRow> rows;  // top to bottom
  // The right edge of the last character printed, in places across.
  std::int32_t Width() const;
  // The foot of the last line printed, in places down.
  std::int32_t Height() const;
};

// A page reference "{PG n}" as the page shows it: cells first..last of its row.
struct PrintedReference {
  std::size_t first = 0;
  std::size_t last = 0;
  int page = 0;
};
// The page references of a row, left to right: "{PG", blanks, digits and "}" on
// adjacent cells.
std::vector<PrintedReference> FindPageReferences(const PrintedRow& row);

// The UTF-8 character of two bytes or more that begins at bytes[0]: its length (0 when
// it is cut off by the end of the bytes and more may come, unless `last`) and the
// character, U+FFFD for bytes that are no character.
std::size_t DecodeUtf8(std::string_view bytes, bool last, char32_t* character);

// Reads the printer stream as the printer does. The reset (ESC @), the definition's
// pitch codes, end codes, underline and hilite codes are obeyed: reset and end codes
// give 10 characters per inch at 6 lines per inch, the 12-pitch code 12 at 6, the
// 17-pitch code 17 at 8 (the only spacing at which a page of 75 counted lines fits a
// sheet); underline codes underline, hilite codes print bold. Carriage return goes back
// to the left edge, line feed down one line, form feed to a new page; every other control
// byte (below 32, and 127) is not printed. The bytes from 128 on are code page 437
// characters, or UTF-8 for a listing in UTF-8 (a byte that is no part of it prints as
// U+FFFD, an invisible format character as its name "<U+202E>", text/invisible_format.h).
class PrinterPageModel {
 public:
  using PageHandler = std::function<void(const PrintedPage&)>;
  // onPage receives each finished page: at every form feed, and at Finish the page in
  // hand when anything was printed on it.
  PrinterPageModel(const PrinterCodes& codes, PageHandler onPage, bool utf8 = false);

  // Takes the next bytes; a code cut between two calls is joined up.
  void Feed(std::string_view bytes);
  void Finish();

  int pagesFinished() const { return pagesFinished_; }
  // The characters printed from now on lead to listing page `page` (0: to none), as a
  // report's entry that names a page or a line does.
  void LinkTo(std::uint16_t page) { link_ = page; }

 private:
  enum class Action : std::uint8_t {
    kReset, kPitch12, kPitch17, kUnderlineOn, kUnderlineOff, kBoldOn, kBoldOff
  };
  struct Code {
    std::string bytes;
    Action action;
  };

  void AddCode(const std::string& bytes, Action action);
  // Reads bytes up to their end; bytes that may begin a code cut off by the end are kept
  // for the next call unless `last`.
  void Take(std::string_view bytes, bool last);
  void Apply(Action action);
  void Print(char32_t code);
  // Prints printable ASCII that holds no code, one character after another.
  void PrintPlain(std::string_view text);
  void EndPage();

  std::vector<Code> codes_;  // longest first
  std::array<bool, 256> startsCode_{};
  std::array<bool, 256> plain_{};  // printable ASCII that begins no code
  PageHandler onPage_;
  bool utf8_ = false;
  std::array<char32_t, 256> cp437_{};  // each code page 437 code's character
  std::string held_;  // the start of a code cut off by the end of the last bytes

  PrintedPage page_;
  std::vector<std::vector<PrintedCell>> spare_;  // emptied rows of the pages before
  bool pageTouched_ = false;  // something was printed on page_ since it began
  std::int32_t across_ = 0;
  std::int32_t down_ = 0;
  std::int32_t spacing_ = kDownPerInch / 6;
  std::uint8_t pitch_ = 10;
  std::uint8_t style_ = 0;
  std::uint16_t link_ = 0;
  bool rowOpen_ = false;  // page_.rows.back() is the line at down_
  int pagesFinished_ = 0;
};

}  // namespace corvex
