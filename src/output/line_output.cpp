#include "output/line_output.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "text/block_copy.h"
#include "text/byte_search.h"
#include "text/identifier_runs.h"
#include "text/short_word.h"
#include "analysis/reserved_words.h"
#include "analysis/word_scan.h"
#include "driver/run_context.h"
#include "output/page_heading.h"
#include "ui/key_input.h"
#include "output/number_text.h"

namespace corvex {
namespace {

// The index of the first byte of the line at or after `from` that is not written as it
// stands (TAB and the codes 11, 16 and 19), or the line's length.
std::size_t NextAltered(std::string_view line, std::size_t from) {
  return FindFirstOf<9, 11, 16, 19>(line, from);
}

bool OnWrittenPage(const RunContext& ctx) {
  return ctx.options.startingPage <= ctx.page.pageNumber &&
         ctx.page.pageNumber <= ctx.options.endingPage;
}

// Structure bars: the bar of every open block in columns 11 onward, and a corner
// with two strokes where the line opens or closes a block.
// The occurrences of the keywords in the source line, when the line written is that
// line behind the number prefix and no bar character is a letter (so the bars make no
// occurrence).
const KeywordColumns* SourceLineKeywords(const RunContext& ctx, bool sourceBehindPrefix) {
  if (!sourceBehindPrefix) return nullptr;
  const PrinterCodes& codes = ctx.codes;
  for (const unsigned char bar : {codes.barTop, codes.barBottom, codes.barHorizontal, codes.barVertical}) {
    if ((bar >= 'A' && bar <= 'Z') || (bar >= 'a' && bar <= 'z')) return nullptr;
  }
  return CurrentLineKeywords(ctx.scan, ctx.reader.currentLine);
}

// `source`, when given, holds the occurrences of the keywords in the source line, which
// begins at index sourceAt of `line`.
void DrawStructureBars(const RunContext& ctx, std::string& line, const KeywordColumns* source,
                       std::size_t sourceAt) {
  const int level = ctx.structure.level;
  const PrinterCodes& codes = ctx.codes;
  for (int column = 11; column <= level + 10 && column <= static_cast<int>(line.size()); ++column) {
    char& c = line[static_cast<std::size_t>(column - 1)];
    if (c != ' ') break;
    c = static_cast<char>(codes.barVertical);
  }
  const int offset = ctx.options.numberLines ? 13 : 0;
  const int corner = level + 10;
  // Draws a corner; returns whether the line changed.
  auto drawCorner = [&](unsigned char cornerChar) {
    auto at = [&](int column) -> char* {
      return column >= 1 && column <= static_cast<int>(line.size())
                 ? &line[static_cast<std::size_t>(column - 1)]
                 : nullptr;
    };
    bool changed = false;
    if (char* c = at(corner); c && static_cast<unsigned char>(*c) == codes.barVertical) {
      changed = changed || *c != static_cast<char>(cornerChar);
      *c = static_cast<char>(cornerChar);
    }
    for (int column : {corner + 1, corner + 2}) {
      if (char* c = at(column); c && *c == ' ') {
        changed = changed || codes.barHorizontal != ' ';
        *c = static_cast<char>(codes.barHorizontal);
      }
    }
    return changed;
  };
  // The keywords are searched for in the line as it stands at each search; a corner
  // drawn can change what a later search finds, so they are found anew after it.
  constexpr unsigned kBlockWords = 1U << kBegin | 1U << kRecord | 1U << kRepeat | 1U << kCase |
                                   1U << kEnd | 1U << kUntil;
  // Each keyword is judged on the line as it stands when it is searched for: a corner
  // drawn can change what a later search finds. The source line's occurrences serve
  // when the line is that line behind its prefix; otherwise the line is searched.
  if (source != nullptr) {
    // A source line that holds none of the block words anywhere gets no corner.
    bool anyBlockWord = false;
    for (const Keyword word : {kBegin, kRecord, kRepeat, kCase, kEnd, kUntil}) {
      anyBlockWord = anyBlockWord || source->occurrenceCount[word] != 0;
    }
    if (!anyBlockWord) return;
  }
  // The line's keywords, once searched for; most lines need no search.
  std::optional<KeywordColumns> keywords;
  auto found = [&](Keyword word) {
    bool complete = false;
    if (source != nullptr) {
      if (source->occurrenceCount[word] == 0) return false;  // nowhere in the line
      const bool listed = FindListedKeyword(ctx.scan, word, *source, sourceAt, line, offset, complete);
      if (complete) return listed;
    }
    if (!keywords) keywords = FindKeywords(ctx.scan, line, offset, kBlockWords);
    return keywords->Has(word);
  };
  auto mark = [&](Keyword word, unsigned char cornerChar) {
    if (found(word) && drawCorner(cornerChar)) keywords.reset();
  };
  mark(kBegin, codes.barTop);
  mark(kRecord, codes.barTop);
  mark(kRepeat, codes.barTop);
  if (!ctx.structure.inRecord) mark(kCase, codes.barTop);
  mark(kEnd, codes.barBottom);
  mark(kUntil, codes.barBottom);
}

// Whether a bar character is an identifier character, so that bars drawn over blanks
// could join or lengthen words.
bool BarsMakeWords(const PrinterCodes& codes) {
  for (const unsigned char bar : {codes.barTop, codes.barBottom, codes.barHorizontal, codes.barVertical}) {
    if (IsIdentifierChar(bar)) return true;
  }
  return false;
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

namespace {

// The room a line number prefix is written in: both numbers wider than their fields,
// and the bytes CountedNumberText writes past them.
constexpr std::size_t kLinePrefixCapacity = 2 * CountedNumberText::kCapacity + 8;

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

}  // namespace

void CountedNumberText::Renew(long value) {
  const bool next = length_ != 0 && value_ >= 0 && value == value_ + 1;
  value_ = value;
  if (!(next && CountUp())) length_ = FormatRightAligned(text_.data(), value, width_);
}

bool CountedNumberText::CountUp() {
  for (std::size_t k = length_; k-- > 0;) {
    char& c = text_[k];
    if (c == '9') {
      c = '0';
    } else {
      c = c == ' ' ? '1' : static_cast<char>(c + 1);
      return true;
    }
  }
  return false;  // nines filled the field: the number is one character wider
}

std::string LinePrefix(RunContext& ctx) {
  char text[kLinePrefixCapacity];
  return std::string(text, FormatLinePrefix(ctx, text));
}

namespace {

// A line with the hilite codes around some of its words, written into storage sized
// once per line. The line is cut at its 255th character, as cutting it after every
// insertion would leave it: nothing is written past that but a word's codes and
// characters, and no word begins there.
class HilitedLine {
 public:
  HilitedLine(std::string& storage, std::string_view on, std::string_view off) : on_(on), off_(off) {
    // Up to the cut, then one word framed by its codes; a word is stored in sixteen bytes.
    const std::size_t room = kMaxText + on.size() + 16 + off.size();
    if (storage.size() < room) storage.resize(room);
    out_ = storage.data();
  }

  // Whether the line reaches the cut: nothing more that is written there stays.
  bool Full() const { return length_ >= kMaxText; }

  // Characters of the text, as many as stand before the cut. The line is not Full.
  void Copy(const char* bytes, std::size_t count) {
    count = std::min(count, kMaxText - length_);
    std::memcpy(out_ + length_, bytes, count);
    length_ += count;
  }

  // A word between the codes. The line reaches no further than the cut.
  void Frame(const ShortWord& word, bool upper) {
    CopyShort(out_ + length_, on_.data(), on_.size());
    length_ += on_.size();
    word.CopyInto(out_ + length_, upper);
    length_ += word.length();
    CopyShort(out_ + length_, off_.data(), off_.size());
    length_ += off_.size();
  }

  // The line, cut.
  std::string_view Text() const { return {out_, std::min(length_, kMaxText)}; }

 private:
  std::string_view on_;
  std::string_view off_;
  char* out_;
  std::size_t length_ = 0;
};

// Marks the reserved words of text[from...], where text[from - 1] (if any) is no
// identifier character. mask[k] tells whether text[from + k] lies in a comment or a
// string. Each word is judged on its upper-case form by the mask column of the
// character after it, or of its last character at the end of the text. No reserved
// word is shorter than 2 or longer than 15 characters, and all begin with a letter.
void MarkWordsFrom(RunContext& ctx, std::string& text, std::size_t from, std::string_view mask) {
  const bool toUpper = ctx.options.reservedUpperCase;
  const bool hilite = ctx.options.hiliteReserved;
  if (!toUpper && !hilite) return;
  // The line with the hilite codes, when they are wanted, built in storage kept from
  // line to line.
  HilitedLine marked(ctx.page.markedLine, ctx.codes.hiliteOn, ctx.codes.hiliteOff);
  std::size_t copied = 0;  // characters of text already in marked
  bool anyMarked = false;
  char* data = text.data();
  const std::size_t size = text.size();
  // Marks the run of identifier characters text[start...end - 1] if it is a reserved
  // word.
  const auto mark = [&](std::size_t start, std::size_t end) {
    const std::size_t length = end - start;
    const std::size_t maskIndex = (end < size ? end : size - 1) - from;
    if (maskIndex >= mask.size() || mask[maskIndex] != '0') return;
    // Reserved words begin with a letter; the table holds words of letters alone.
    const auto first = static_cast<unsigned char>(data[start] | 0x20);
    if (length < 2 || first < 'a' || first > 'z') return;
    ShortWord word(data, size, start, length);
    if (!IsReservedPacked(ctx.reserved, word.PackedUpper())) return;
    if (!hilite) {
      word.UpperInPlace();
      return;
    }
    // With the hilite codes around each word the line grows; it is built anew.
    anyMarked = true;
    if (marked.Full()) return;
    marked.Copy(data + copied, start - copied);
    marked.Frame(word, toUpper);
    copied = end;
  };
  // Most runs are ruled out by their length and end characters alone.
  ForEachIdentifierRun(text, from, [&](std::size_t start, std::size_t end) {
    const std::size_t length = end - start;
    if (length <= 15 && ctx.reserved.MayHold(length, data[start], data[end - 1])) mark(start, end);
    return true;
  });
  if (!anyMarked) return;
  if (!marked.Full()) marked.Copy(data + copied, size - copied);
  text.assign(marked.Text());
}

// The sourceAt of a line that is not the current source line behind its prefix.
constexpr std::size_t kOtherText = std::string::npos;

// WriteListingLineInPlace. sourceAt, unless kOtherText, tells that `line` is the
// current source line behind the number prefix (cut at 255) and where that line begins:
// the comment mask (and keywords, when found) that the analysis of the line has left
// then serve for its bars and marks.
void WriteOutputLine(RunContext& ctx, std::string& line, std::size_t sourceAt) {
  if (ctx.end.ended) return;  // the program was ended at a pause
  const bool sourceBehindPrefix = sourceAt != kOtherText;
  if (ctx.structure.level > 0) {
    DrawStructureBars(ctx, line, SourceLineKeywords(ctx, sourceBehindPrefix), sourceAt);
  }
  if (ctx.options.reservedUpperCase || ctx.options.hiliteReserved) {
    if (sourceBehindPrefix && !BarsMakeWords(ctx.codes)) {
      // The prefix holds numbers and blanks (some blanks now bars), which make no
      // reserved word and open no comment or string: the words are those of the source
      // line behind it, judged by the analysed line's mask.
      MarkWordsFrom(ctx, line, sourceAt, ctx.scan.lineMask);
    } else {
      // The marking works on the mask of the output line; the analysed line's mask and
      // comment state are kept for the steps after the output.
      ScanState& scan = ctx.scan;
      const CommentState keptState = scan.commentState;
      scan.commentState = scan.lineStartCommentState;
      CommentMaskInto(line, scan.commentState, scan.outputMask);
      scan.commentState = keptState;
      MarkWordsFrom(ctx, line, 0, scan.outputMask);
    }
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
    for (std::size_t i = NextAltered(line, 0); i < line.size(); i = NextAltered(line, i + 1)) {
      sink->Write(std::string_view(data + run, i - run));
      if (data[i] == 9) sink->Write(ctx.codes.tabText);
      run = i + 1;
    }
    sink->Write(std::string_view(data + run, line.size() - run));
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

}  // namespace

void MarkReservedWords(RunContext& ctx, std::string& text) {
  MarkWordsFrom(ctx, text, 0, ctx.scan.lineMask);
}

void WriteListingLine(RunContext& ctx, std::string text) { WriteOutputLine(ctx, text, kOtherText); }

void WriteListingLineInPlace(RunContext& ctx, std::string& text) {
  WriteOutputLine(ctx, text, kOtherText);
}

void WriteSourceListingLine(RunContext& ctx) {
  char prefix[kLinePrefixCapacity];
  const std::size_t prefixLength = FormatLinePrefix(ctx, prefix);
  // The output line is built in storage kept from line to line, cut at kMaxText.
  const std::string& source = ctx.reader.currentLine;
  std::string& text = ctx.page.outputLine;
  const std::size_t length = std::min(prefixLength + source.size(), kMaxText);
  text.resize(length);
  const std::size_t kept = std::min(prefixLength, length);
  CopyShort(text.data(), prefix, kept);
  std::memcpy(text.data() + kept, source.data(), length - kept);
  WriteOutputLine(ctx, text, AnalysedMaskServes(ctx) ? prefixLength : kOtherText);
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

namespace {

// Writes "  line <N>" with the global line number at column 63 of row 19. When the
// screen has not changed since the last figure was written there on the full screen,
// only the characters from the first that differs on are written: the cells and the
// cursor end as a whole write would leave them, and the screen's version still moves.
void ShowLineFigure(RunContext& ctx) {
  constexpr int kColumn = 63;
  constexpr int kRow = 19;
  constexpr std::size_t kDigitsAt = 8;  // after "  line <"
  ScreenModel& screen = ctx.platform.screen;
  ShownLineFigure& shown = ctx.page.shownLineFigure;
  // The number's text has mostly just been counted up a byte at a time: it is compared
  // and copied byte by byte, as a block read of it would wait for those stores.
  const std::string_view number = ctx.page.globalLineText.Text(ctx.reader.globalLineNumber);
  static_assert(kDigitsAt + RightAlignedCapacity(5) <= sizeof shown.text);  // the text and its '>'
  const std::size_t length = kDigitsAt + number.size() + 1;
  char* const digits = shown.text.data() + kDigitsAt;
  // "  line <" stands when the last figure does; the closing '>' at least is written
  // then, so that the screen counts a change.
  const bool stands = length == shown.length && screen.version() == shown.screenVersion &&
                      screen.attribute() == shown.attribute;
  std::size_t same = 0;  // digits that stand
  if (stands) {
    while (same < number.size() && digits[same] == number[same]) ++same;
  } else {
    std::memcpy(shown.text.data(), "  line <", kDigitsAt);
  }
  for (std::size_t k = same; k < number.size(); ++k) digits[k] = number[k];
  digits[number.size()] = '>';
  const std::size_t from = stands ? kDigitsAt + same : 0;
  screen.WritePlainAt(kColumn + static_cast<int>(from), kRow,
                      std::string_view(shown.text.data() + from, length - from));
  const bool inPlace = screen.IsFullWindow() && screen.WhereY() == kRow &&
                       screen.WhereX() == kColumn + static_cast<int>(length);
  shown.length = inPlace ? length : 0;
  shown.screenVersion = screen.version();
  shown.attribute = screen.attribute();
}

}  // namespace

void ShowProgress(RunContext& ctx, Progress what) {
  if (ctx.options.listToScreen || !ctx.screenShown) return;
  ScreenModel& screen = ctx.platform.screen;
  if (what == Progress::kPage) {
    screen.GotoXY(63, 18);
    screen.Write("Printing <" + RightAligned(ctx.page.pageNumber, 3) + ">");
  } else {
    ShowLineFigure(ctx);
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
