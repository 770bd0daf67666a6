#include "output/line_output.h"

#include <array>
#include <cstring>

#include "analysis/reserved_words.h"
#include "analysis/word_scan.h"
#include "driver/run_context.h"
#include "output/page_heading.h"
#include "ui/key_input.h"

namespace corvex {
namespace {

// For each byte: its upper-case form when it is an identifier character, else 0.
constexpr std::array<char, 256> kWordChar = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') table[c] = static_cast<char>(c);
    if (c >= 'a' && c <= 'z') table[c] = static_cast<char>(c - 'a' + 'A');
  }
  return table;
}();

// The bytes that are not written as they stand: TAB and the codes 11, 16 and 19.
constexpr std::array<bool, 256> kAltered = [] {
  std::array<bool, 256> table{};
  table[9] = table[11] = table[16] = table[19] = true;
  return table;
}();

// The number in decimal, right-aligned in `width` columns (wider when it does not fit),
// appended to `out`.
void AppendRightAligned(std::string& out, long value, int width) {
  char digits[48];
  char* end = digits + sizeof digits;
  char* first = end;
  const bool negative = value < 0;
  unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) *--first = '-';
  const long count = end - first;
  if (count < width) out.append(static_cast<std::size_t>(width - count), ' ');
  out.append(first, static_cast<std::size_t>(count));
}

std::string RightAligned(long value, int width) {
  std::string text;
  AppendRightAligned(text, value, width);
  return text;
}

bool OnWrittenPage(const RunContext& ctx) {
  return ctx.options.startingPage <= ctx.page.pageNumber &&
         ctx.page.pageNumber <= ctx.options.endingPage;
}

// Structure bars: the bar of every open block in columns 11 onward, and a corner
// with two strokes where the line opens or closes a block.
void DrawStructureBars(const RunContext& ctx, std::string& line) {
  const int level = ctx.structure.level;
  const PrinterCodes& codes = ctx.codes;
  for (int column = 11; column <= level + 10 && column <= static_cast<int>(line.size()); ++column) {
    char& c = line[static_cast<std::size_t>(column - 1)];
    if (c != ' ') break;
    c = static_cast<char>(codes.barVertical);
  }
  const int offset = ctx.options.numberLines ? 13 : 0;
  const int corner = level + 10;
  auto drawCorner = [&](unsigned char cornerChar) {
    auto at = [&](int column) -> char* {
      return column >= 1 && column <= static_cast<int>(line.size())
                 ? &line[static_cast<std::size_t>(column - 1)]
                 : nullptr;
    };
    if (char* c = at(corner); c && static_cast<unsigned char>(*c) == codes.barVertical) {
      *c = static_cast<char>(cornerChar);
    }
    for (int column : {corner + 1, corner + 2}) {
      if (char* c = at(column); c && *c == ' ') *c = static_cast<char>(codes.barHorizontal);
    }
  };
  auto found = [&](std::string_view word) {
    int position = 1;
    return FindWord(ctx.scan, word, line, position, offset);
  };
  for (std::string_view word : {"BEGIN", "RECORD", "REPEAT", "CASE"}) {
    if (word == "CASE" && ctx.structure.inRecord) continue;
    if (found(word)) drawCorner(codes.barTop);
  }
  for (std::string_view word : {"END", "UNTIL"}) {
    if (found(word)) drawCorner(codes.barBottom);
  }
}

// Reads every byte that is waiting; any non-zero byte interrupts the output.
void WatchKeyboard(RunContext& ctx) {
  KeyboardDevice& keyboard = ctx.platform.keyboard;
  while (keyboard.KeyReady()) {
    if (keyboard.ReadByte() != 0) ctx.page.outputPaused = true;
  }
}

// A paused screen listing waits for the next key; Ctrl-C ends the program.
void WaitOnScreen(RunContext& ctx) {
  for (;;) {
    const unsigned char key = ctx.platform.keyboard.ReadByte();
    if (key == 3) {
      EndRun(ctx, 0);
      return;
    }
    if (key != 0) {
      ctx.page.outputPaused = false;
      return;
    }
  }
}

}  // namespace

void WriteToSink(RunContext& ctx, std::string_view bytes) {
  if (ctx.page.sink && !ctx.end.ended) ctx.page.sink->Write(bytes);
}

void WriteLineEnd(RunContext& ctx, std::string_view text) {
  const char last = text.empty() ? '\0' : text.back();
  if (last == '\n') return;
  WriteToSink(ctx, last == '\r' ? "\n" : "\r\n");
}

std::string PrepareLinePrefix(RunContext& ctx) {
  std::string& prefix = ctx.page.lineNumberPrefix;
  prefix.clear();
  if (!ctx.options.numberLines) return prefix;
  AppendRightAligned(prefix, ctx.reader.globalLineNumber, 5);
  prefix.push_back(' ');
  if (ctx.reader.includeActive) {
    AppendRightAligned(prefix, ctx.reader.includeLineNumber, 4);
    prefix += "    ";
  } else {
    prefix += "        ";
  }
  return prefix;
}

void MarkReservedWords(RunContext& ctx, std::string& text) {
  const std::string& mask = ctx.scan.lineMask;
  const bool toUpper = ctx.options.reservedUpperCase;
  const bool hilite = ctx.options.hiliteReserved;
  const std::string& on = ctx.codes.hiliteOn;
  const std::string& off = ctx.codes.hiliteOff;
  const std::size_t size = text.size();
  const char* data = text.data();

  // Each word of the line in turn, judged on its upper-case form. The mask column
  // tested is that of the delimiter after the word, or of the word's last character
  // at the end of the line. No reserved word is shorter than 2 or longer than 15
  // characters, and all of them begin with a letter.
  char word[16];
  std::string marked;  // the line with the hilite codes, when they are wanted
  std::size_t copied = 0;  // characters of text already in marked
  std::size_t i = 0;
  for (;;) {
    while (i < size && kWordChar[static_cast<unsigned char>(data[i])] == 0) ++i;
    if (i >= size) break;
    const std::size_t start = i;
    while (i < size && kWordChar[static_cast<unsigned char>(data[i])] != 0) ++i;
    const std::size_t length = i - start;
    const std::size_t column = i < size ? i + 1 : size;
    if (length < 2 || length > 15 || column > mask.size() || mask[column - 1] != '0') continue;
    if (kWordChar[static_cast<unsigned char>(data[start])] <= '9') continue;
    for (std::size_t k = 0; k < length; ++k) word[k] = kWordChar[static_cast<unsigned char>(data[start + k])];
    if (!IsReserved(ctx.reserved, std::string_view(word, length))) continue;
    if (!hilite) {
      if (toUpper) std::memcpy(&text[start], word, length);
      continue;
    }
    // With the hilite codes around each word the line grows; it is built anew and
    // cut at its 255th character, as cutting after every insertion would leave it.
    if (copied == 0) marked.reserve(size + 64);
    marked.append(text, copied, start - copied);
    marked.append(on);
    if (toUpper) {
      marked.append(word, length);
    } else {
      marked.append(text, start, length);
    }
    marked.append(off);
    copied = i;
  }
  if (!hilite || copied == 0) return;
  marked.append(text, copied, std::string::npos);
  CutText(marked);
  text.swap(marked);
}

void WriteListingLine(RunContext& ctx, std::string text) {
  if (ctx.end.ended) return;  // the program was ended at a pause
  std::string& line = text;
  if (ctx.structure.level > 0) DrawStructureBars(ctx, line);
  if (ctx.options.reservedUpperCase || ctx.options.hiliteReserved) {
    // The marking works on the mask of the output line; the analysed line's mask and
    // comment state are kept for the steps after the output.
    ScanState& scan = ctx.scan;
    const CommentState keptState = scan.commentState;
    scan.commentState = scan.lineStartCommentState;
    scan.lineMask.swap(scan.outputMask);
    CommentMaskInto(line, scan.commentState, scan.lineMask);
    MarkReservedWords(ctx, line);
    scan.lineMask.swap(scan.outputMask);
    scan.commentState = keptState;
  }

  WriteToSink(ctx, ctx.codes.marginText);
  if (ctx.options.listToScreen) {
    const char on = ctx.codes.underlineOn.size() >= 3 ? ctx.codes.underlineOn[2] : '\0';
    const char off = ctx.codes.underlineOff.size() >= 3 ? ctx.codes.underlineOff[2] : '\0';
    for (std::size_t i = 0; i + 2 < line.size(); ++i) {
      if (line[i] != 27) continue;
      if (ctx.codes.underlineOn.size() >= 3 && line[i + 2] == on) line[i + 1] = 'l';
      if (ctx.codes.underlineOff.size() >= 3 && line[i + 2] == off) line[i + 1] = 'm';
    }
  }
  ByteSink* sink = ctx.page.sink.get();
  if (sink != nullptr && !ctx.end.ended) {
    // Runs of ordinary characters go out whole; TAB becomes the TAB text, and the
    // codes 11, 16 and 19 are left out.
    const char* data = line.data();
    std::size_t run = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = data[i];
      if (!kAltered[static_cast<unsigned char>(c)]) continue;
      sink->Write(std::string_view(data + run, i - run));
      if (c == 9) sink->Write(ctx.codes.tabText);
      run = i + 1;
    }
    sink->Write(std::string_view(data + run, line.size() - run));
  }
  WatchKeyboard(ctx);
  WriteLineEnd(ctx, line);

  if (!ctx.page.outputPaused) return;
  if (ctx.options.listToScreen) {
    WaitOnScreen(ctx);
  } else if (!PausePrompt(ctx)) {
    ctx.page.outputPaused = false;
  }
}

bool PageIsFull(const RunContext& ctx, int limitAt17) {
  if (ctx.options.charsPerInch != 17) return ctx.page.pageLine > 55;
  return ctx.page.pageLine > limitAt17;
}

void StartNewPage(RunContext& ctx, PageForm form) {
  if (form == PageForm::kReport || OnWrittenPage(ctx)) WritePageFeed(ctx);
  ctx.page.pageLine = 1;
  ctx.page.pageNumber = static_cast<std::int16_t>(ctx.page.pageNumber + 1);
  ShowProgress(ctx, Progress::kPage);
  if (form == PageForm::kListing) {
    if (ctx.structure.footerNumbering) {
      ctx.structure.footerPageNumber = static_cast<std::int16_t>(ctx.structure.footerPageNumber + 1);
    }
    ctx.structure.pageBreakRequested = false;
  } else {
    WritePageHeading(ctx);
  }
}

void ShowProgress(RunContext& ctx, Progress what) {
  if (ctx.options.listToScreen) return;
  ScreenModel& screen = ctx.platform.screen;
  if (what == Progress::kPage) {
    screen.GotoXY(63, 18);
    screen.Write("Printing <" + RightAligned(ctx.page.pageNumber, 3) + ">");
  } else {
    screen.GotoXY(63, 19);
    std::string text = "  line <";
    AppendRightAligned(text, ctx.reader.globalLineNumber, 5);
    text.push_back('>');
    screen.Write(text);
  }
}

bool PausePrompt(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  ctx.page.outputPaused = true;
  screen.SetForeground(31);
  screen.GotoXY(1, 24);
  screen.Write("Press <C> to continue or <ESC> to quit :");
  screen.SetForeground(15);
  static const KeySet kAnswers = MakeKeySet("Cc\x1b");
  const unsigned char answer = ReadValidKey(ctx, 42, 24, kAnswers);
  if (answer == 27 && !ctx.ui.lastKeyExtended) return true;
  screen.GotoXY(1, 24);
  screen.Write("Press any key to stop printing ");
  screen.ClearToEndOfLine();
  ctx.page.outputPaused = false;
  return false;
}

}  // namespace corvex
