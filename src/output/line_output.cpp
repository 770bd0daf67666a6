#include "output/line_output.h"

#include <cstdio>

#include "analysis/reserved_words.h"
#include "analysis/word_scan.h"
#include "driver/run_context.h"
#include "output/page_heading.h"
#include "ui/key_input.h"

namespace corvex {
namespace {

std::string RightAligned(long value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%*ld", width, value);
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
  prefix = RightAligned(ctx.reader.globalLineNumber, 5) + " ";
  if (ctx.reader.includeActive) {
    prefix += RightAligned(ctx.reader.includeLineNumber, 4) + "    ";
  } else {
    prefix += "        ";
  }
  return prefix;
}

void MarkReservedWords(RunContext& ctx, std::string& text) {
  const std::string upper = UpperCase(text);
  const std::string& mask = ctx.scan.lineMask;
  const bool toUpper = ctx.options.reservedUpperCase;
  const bool hilite = ctx.options.hiliteReserved;
  const std::string& on = ctx.codes.hiliteOn;
  const std::string& off = ctx.codes.hiliteOff;

  // Marks the word in text columns first..last (1-based).
  auto mark = [&](std::size_t first, std::size_t last) {
    if (toUpper) {
      for (std::size_t c = first; c <= last && c <= text.size(); ++c) {
        char& ch = text[c - 1];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      }
    }
    if (hilite) {
      if (last <= text.size()) text.insert(last, off);
      if (first - 1 <= text.size()) text.insert(first - 1, on);
      CutText(text);
    }
  };
  auto reservedAt = [&](const std::string& word, std::size_t column) {
    return column <= mask.size() && mask[column - 1] == '0' && IsReserved(ctx.reserved, word);
  };

  std::size_t p = 0;
  std::string word;
  for (std::size_t i = 1; i <= upper.size(); ++i) {
    ++p;
    const auto c = static_cast<unsigned char>(upper[i - 1]);
    if (IsIdentifierChar(c)) {
      word.push_back(static_cast<char>(c));
      if (i == upper.size()) {
        if (reservedAt(word, i)) mark(p - word.size() + 1, p);
        word.clear();
      }
    } else {
      if (!word.empty() && reservedAt(word, i)) {
        mark(p - word.size(), p - 1);
        if (hilite) p += on.size() + off.size();
      }
      word.clear();
    }
  }
}

void WriteListingLine(RunContext& ctx, std::string text) {
  if (ctx.end.ended) return;  // the program was ended at a pause
  std::string& line = text;
  if (ctx.structure.level > 0) DrawStructureBars(ctx, line);
  if (ctx.options.reservedUpperCase || ctx.options.hiliteReserved) {
    const std::string keptMask = ctx.scan.lineMask;
    const CommentState keptState = ctx.scan.commentState;
    ctx.scan.commentState = ctx.scan.lineStartCommentState;
    ctx.scan.lineMask = CommentMask(line, ctx.scan.commentState);
    MarkReservedWords(ctx, line);
    ctx.scan.lineMask = keptMask;
    ctx.scan.commentState = keptState;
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
    for (const char c : line) {
      switch (c) {
        case 11:
        case 16:
        case 19:
          break;
        case 9:
          sink->Write(ctx.codes.tabText);
          break;
        default:
          sink->Put(c);
      }
    }
  }
  // Keys are noticed between the characters of a line, so an empty line notices none.
  if (!line.empty()) WatchKeyboard(ctx);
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
    screen.Write("  line <" + RightAligned(ctx.reader.globalLineNumber, 5) + ">");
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
