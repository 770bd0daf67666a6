#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_io.h"

namespace corvex {

struct RunContext;

// A number's decimal text right-aligned in a field, as FormatRightAligned writes it,
// kept from call to call: the numbers listed go up by one from line to line, and the
// text of the next number is made by counting up in the digits of the last.
class CountedNumberText {
 public:
  static constexpr std::size_t kCapacity = 24;  // bytes WriteAt writes
  // width: at most 20 columns.
  explicit CountedNumberText(int width) : width_(width) {}
  // Writes kCapacity bytes at `out`, the text of `value` first; returns its length.
  std::size_t WriteAt(char* out, long value) {
    if (length_ == 0 || value != value_) Renew(value);
    std::memcpy(out, text_.data(), kCapacity);
    return length_;
  }
  // The text of `value`, valid until the next call. Read byte by byte just after it was
  // counted up, it costs no wait for the bytes stored one at a time.
  std::string_view Text(long value) {
    if (length_ == 0 || value != value_) Renew(value);
    return {text_.data(), length_};
  }

 private:
  // Makes the text of `value`, counted up from the text held when it is the next number.
  void Renew(long value);
  // Makes the text of value_ + 1 from that of value_, when it has no more characters.
  bool CountUp();
  int width_;
  long value_ = 0;
  std::size_t length_ = 0;  // 0 while no text is held
  std::array<char, kCapacity> text_{};
};

// The line figure ShowProgress wrote last, with the screen's version and attribute
// just after it, so that the next figure need only replace the characters that differ.
struct ShownLineFigure {
  std::array<char, 32> text{};
  std::size_t length = 0;  // 0 when no figure is known to stand on the screen
  std::uint64_t screenVersion = 0;
  std::uint8_t attribute = 0;
};

// The output channel and the page counters.
struct PageState {
  std::unique_ptr<ByteSink> sink;  // the ListingSink: screen, printer or disk file
  std::int16_t pageNumber = 0;
  std::int16_t pageLine = 0;       // 1 plus the lines counted on the current page
  bool outputPaused = false;       // a key press interrupted the output
  std::string outputLine;          // storage for the listed line, kept from line to line
  std::string markedLine;          // storage for the line with its hilite codes
  ShownLineFigure shownLineFigure;
  // The texts of the global and the include line number, for the line prefix and the
  // line figure.
  CountedNumberText globalLineText{5};
  CountedNumberText includeLineText{4};
};

// The number prefix of the current source line: the global line number, and the include
// line number while an include file is read (14 characters), or empty when lines are
// not numbered.
std::string LinePrefix(RunContext& ctx);
// Writes one output line with margin, bars, marks, TABs expanded and its line end.
void WriteListingLine(RunContext& ctx, std::string text);
// The same, with the bars and marks made in `text` itself.
void WriteListingLineInPlace(RunContext& ctx, std::string& text);
// WriteListingLine for the current source line behind its number prefix (cut at 255
// characters), made in outputLine; the bars and marks use what the analysis of the line
// left: its comment mask and its keywords.
void WriteSourceListingLine(RunContext& ctx);
void MarkReservedWords(RunContext& ctx, std::string& text);
// True when the page holds its 55 lines, or `limitAt17` at 17 characters per inch.
bool PageIsFull(const RunContext& ctx, int limitAt17);

enum class PageForm { kListing, kReport };
void StartNewPage(RunContext& ctx, PageForm form);

enum class Progress { kPage, kLine };
// The "Printing <n>" or line figure at the right of the screen; nothing when the listing
// goes to the screen or nothing shows the screen model (RunContext::screenShown).
void ShowProgress(RunContext& ctx, Progress what);

// The dialogue on row 24; true when the user chose to stop.
bool PausePrompt(RunContext& ctx);

// Raw writes to the sink for page headings and reports that bypass WriteListingLine.
void WriteToSink(RunContext& ctx, std::string_view bytes);
// Writes a line end chosen by the text's last character: none after a line feed, a
// line feed after a carriage return, carriage return and line feed otherwise.
void WriteLineEnd(RunContext& ctx, std::string_view text);

}  // namespace corvex
