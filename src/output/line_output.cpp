// Writing the listing's lines (see line_output.h): what goes out for a line, in order,
// and the page counters. The bars, the marking and the progress figures are in their
// own files; the byte searches in text/.
#include "output/line_output.h"

#include <algorithm>
#include <cstring>

#include "driver/run_context.h"
#include "output/listing_facts.h"
#include "output/page_heading.h"
#include "output/reserved_marking.h"
#include "output/structure_bars.h"
#include "text/byte_search.h"

namespace corvex {
namespace {

void WriteLineBytes(RunContext& ctx, std::string& line);
void AfterTheLine(RunContext& ctx, const std::string& line);
std::size_t FormatLinePrefix(RunContext& ctx, char* out);
bool AnalysedMaskServes(const RunContext& ctx);
// The room a line number prefix is written in: both numbers wider than their fields,
// and the bytes CountedNumberText writes past them.
constexpr std::size_t kLinePrefixCapacity = 2 * CountedNumberText::kCapacity + 8;

// An output line goes out as: the structure bars drawn over it, its reserved words
// marked, the margin and its bytes written, then a pause if a key asked for one.
// sourceAt, unless kNotTheSourceLine, tells that `line` is the current source line
// behind the number prefix (cut at 255) and where that line begins: the comment mask
// and keywords the analysis of the line left then serve for its bars and marks.
void WriteOutputLine(RunContext& ctx, std::string& line, std::size_t sourceAt) {
  if (ctx.end.ended) return;  // the program was ended at a pause
  DrawStructureBars(ctx, line, sourceAt);
  MarkOutputLine(ctx, line, sourceAt);
  WriteToSink(ctx, ctx.codes.marginText);
  WriteLineBytes(ctx, line);
  AfterTheLine(ctx, line);
}

}  // namespace

// A source line is its number prefix and its text, cut at 255 characters.
void WriteSourceListingLine(RunContext& ctx) {
  char prefix[kLinePrefixCapacity];
  const std::size_t prefixLength = FormatLinePrefix(ctx, prefix);
  // The output line is built in storage kept from line to line.
  const std::string& source = ctx.reader.currentLine;
  std::string& text = ctx.page.outputLine;
  const std::size_t length = std::min(prefixLength + source.size(), kMaxText);
  text.resize(length);
  const std::size_t kept = std::min(prefixLength, length);
  std::memcpy(text.data(), prefix, kept);
  std::memcpy(text.data() + kept, source.data(), length - kept);
  if (ctx.facts.gathering) {
    NoteSourceLine(ctx.facts, SinkOffset(ctx), ctx.page.pageNumber, ctx.reader.globalLineNumber);
  }
  WriteOutputLine(ctx, text, AnalysedMaskServes(ctx) ? prefixLength : kNotTheSourceLine);
}

void WriteListingLine(RunContext& ctx, std::string text) { WriteOutputLine(ctx, text, kNotTheSourceLine); }

void WriteListingLineInPlace(RunContext& ctx, std::string& text) {
  WriteOutputLine(ctx, text, kNotTheSourceLine);
}

std::string LinePrefix(RunContext& ctx) {
  char text[kLinePrefixCapacity];
  return std::string(text, FormatLinePrefix(ctx, text));
}

void WriteToSink(RunContext& ctx, std::string_view bytes) {
  if (ctx.page.sink && !ctx.end.ended) ctx.page.sink->Write(bytes);
}

void WriteLineEnd(RunContext& ctx, std::string_view text) {
  const char last = text.empty() ? '\0' : text.back();
  if (last == '\n') return;
  WriteToSink(ctx, last == '\r' ? "\n" : "\r\n");
}

namespace {

// Writes LinePrefix at `out`, which holds kLinePrefixCapacity characters; returns its
// length.
std::size_t FormatLinePrefix(RunContext& ctx, char* out) {
  if (!ctx.options.numberLines) return 0;
  // The global number in five columns and a blank, then the include number in four
  // columns or four blanks, then four blanks.
  std::size_t length = ctx.page.globalLineText.WriteAt(out, ctx.reader.globalLineNumber);
  out[length++] = ' ';
  if (ctx.reader.includeActive) {
    length += ctx.page.includeLineText.WriteAt(out + length, ctx.reader.includeLineNumber);
  } else {
    std::memcpy(out + length, "    ", 4);
    length += 4;
  }
  std::memcpy(out + length, "    ", 4);
  return length + 4;
}

// Whether the analysed line's mask can serve for the current source line written behind
// its prefix: it was built for a line of that length, and the bars to be drawn over the
// line cannot open or close a comment or a string.
bool AnalysedMaskServes(const RunContext& ctx) {
  // The characters that open or close a comment or a string.
  static constexpr std::array<bool, 256> kDelimitsText = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'\'', '{', '}', '(', ')', '*'}) table[c] = true;
    return table;
  }();
  for (const unsigned char bar : {ctx.codes.barTop, ctx.codes.barBottom, ctx.codes.barHorizontal,
                                  ctx.codes.barVertical}) {
    if (kDelimitsText[bar]) return false;
  }
  return ctx.scan.lineMask.size() == ctx.reader.currentLine.size();
}

// The line's bytes: on the screen the underline codes become the terminal's; runs of
// ordinary characters go out whole, TAB becomes the TAB text, and the codes 11, 16 and
// 19 are left out.
void WriteLineBytes(RunContext& ctx, std::string& line) {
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
  if (sink == nullptr || ctx.end.ended) return;
  const auto nextAltered = [&line](std::size_t from) { return FindFirstOf<9, 11, 16, 19>(line, from); };
  const char* data = line.data();
  std::size_t run = 0;
  for (std::size_t i = nextAltered(0); i < line.size(); i = nextAltered(i + 1)) {
    sink->Write(std::string_view(data + run, i - run));
    if (data[i] == 9) sink->Write(ctx.codes.tabText);
    run = i + 1;
  }
  sink->Write(std::string_view(data + run, line.size() - run));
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

// The line end, and the pause a key asked for while the line was written.
void AfterTheLine(RunContext& ctx, const std::string& line) {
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

bool OnWrittenPage(const RunContext& ctx) {
  return ctx.options.startingPage <= ctx.page.pageNumber &&
         ctx.page.pageNumber <= ctx.options.endingPage;
}

}  // namespace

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

}  // namespace corvex
