// Reserved-word marking of an output line: each reserved word outside comments and
// strings upper-cased and/or framed by the hilite codes, the line cut at 255 characters
// after each framing. Which words are reserved is analysis/reserved_words; the runs of
// identifier characters are found by text/identifier_runs.
#include "output/reserved_marking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "analysis/reserved_words.h"
#include "analysis/word_scan.h"
#include "driver/run_context.h"
#include "output/structure_bars.h"
#include "text/identifier_runs.h"
#include "text/short_word.h"

namespace corvex {
namespace {

// Whether a bar character is an identifier character, so that bars drawn over blanks
// could join or lengthen words.
bool BarsMakeWords(const PrinterCodes& codes) {
  for (const unsigned char bar : {codes.barTop, codes.barBottom, codes.barHorizontal, codes.barVertical}) {
    if (IsIdentifierChar(bar)) return true;
  }
  return false;
}

// A line with the hilite codes around some of its words, written into storage sized
// once per line. The line is cut at its 255th character, as cutting it after every
// insertion would leave it: nothing is written past that but a word's codes and
// characters, and no word begins there.
class HilitedLine {
 public:
  HilitedLine(std::string& storage, std::string_view on, std::string_view off) : on_(on), off_(off) {
    // Up to the cut, then one word of at most 15 characters framed by its codes.
    const std::size_t room = kMaxText + on.size() + 15 + off.size();
    if (storage.size() < room) storage.resize(room);
    out_ = storage.data();
  }

  // Whether the line reaches the cut: nothing more that is written there stays.
  bool Full() const { return length_ >= kMaxText; }

  // Characters of the text, as many as stand before the cut. The line is not Full.
  void Copy(const char* bytes, std::size_t count) {
    count = std::min(count, kMaxText - length_);
    Append(bytes, count);
  }

  // A word between the codes. The line reaches no further than the cut.
  void Frame(std::string_view word) {
    Append(on_.data(), on_.size());
    Append(word.data(), word.size());
    Append(off_.data(), off_.size());
  }

  // The line, cut.
  std::string_view Text() const { return {out_, std::min(length_, kMaxText)}; }

 private:
  // Most parts are a few bytes long (a code, a word, the blank between two words): up
  // to sixteen are copied as two numbers that overlap, without a call.
  void Append(const char* bytes, std::size_t count) {
    char* to = out_ + length_;
    length_ += count;
    if (count > 16) {
      std::memcpy(to, bytes, count);
    } else if (count >= 8) {
      std::uint64_t first;
      std::uint64_t last;
      std::memcpy(&first, bytes, 8);
      std::memcpy(&last, bytes + count - 8, 8);
      std::memcpy(to, &first, 8);
      std::memcpy(to + count - 8, &last, 8);
    } else if (count >= 4) {
      std::uint32_t first;
      std::uint32_t last;
      std::memcpy(&first, bytes, 4);
      std::memcpy(&last, bytes + count - 4, 4);
      std::memcpy(to, &first, 4);
      std::memcpy(to + count - 4, &last, 4);
    } else {
      for (std::size_t k = 0; k < count; ++k) to[k] = bytes[k];
    }
  }

  std::string_view on_;
  std::string_view off_;
  char* out_;
  std::size_t length_ = 0;
};

// The marking of one text (see MarkWordsFrom): the words judged one at a time, and the
// line with the hilite codes, when they are wanted, built in storage kept from line to
// line.
class WordMarker {
 public:
  WordMarker(RunContext& ctx, std::string& text, std::size_t from, std::string_view mask)
      : reserved_(ctx.reserved),
        text_(text),
        from_(from),
        mask_(mask),
        toUpper_(ctx.options.reservedUpperCase),
        hilite_(ctx.options.hiliteReserved),
        marked_(ctx.page.markedLine, ctx.codes.hiliteOn, ctx.codes.hiliteOff) {}

  // Marks the run of identifier characters text[start...end - 1], of 2 to 15
  // characters, if it is a reserved word outside comments and strings. Kept out of the
  // walk over the runs, which most runs never leave.
  [[gnu::noinline]] void Consider(std::size_t start, std::size_t end) {
    char* data = text_.data();
    const std::size_t size = text_.size();
    const std::size_t length = end - start;
    const std::size_t maskIndex = (end < size ? end : size - 1) - from_;
    if (maskIndex >= mask_.size() || mask_[maskIndex] != '0') return;
    // Reserved words begin with a letter; the table holds words of letters alone.
    const auto first = static_cast<unsigned char>(data[start] | 0x20);
    if (first < 'a' || first > 'z') return;
    if (!IsReservedPacked(reserved_, PackIdentifierUpper(text_, start, length))) return;
    if (toUpper_) {
      for (std::size_t k = start; k < end; ++k) data[k] = static_cast<char>(UpperByte(static_cast<unsigned char>(data[k])));
    }
    if (!hilite_) return;
    // With the hilite codes around each word the line grows; it is built anew.
    anyMarked_ = true;
    if (marked_.Full()) return;
    marked_.Copy(data + copied_, start - copied_);
    marked_.Frame(std::string_view(data + start, length));
    copied_ = end;
  }

  // The text with the hilite codes, when a word got them.
  void Finish() {
    if (!anyMarked_) return;
    if (!marked_.Full()) marked_.Copy(text_.data() + copied_, text_.size() - copied_);
    text_.assign(marked_.Text());
  }

 private:
  const ReservedWordTable& reserved_;
  std::string& text_;
  std::size_t from_;
  std::string_view mask_;
  bool toUpper_;
  bool hilite_;
  HilitedLine marked_;
  std::size_t copied_ = 0;  // characters of text already in marked_
  bool anyMarked_ = false;
};

// Marks the reserved words of text[from...], where text[from - 1] (if any) is no
// identifier character. mask[k] tells whether text[from + k] lies in a comment or a
// string. Each word is judged on its upper-case form by the mask column of the
// character after it, or of its last character at the end of the text. No reserved
// word is shorter than 2 or longer than 15 characters, and all begin with a letter.
// `runs`, unless nullptr, lists the runs of the text from `from` on: those of the
// analysed line, which stands there cut.
void MarkWordsFrom(RunContext& ctx, std::string& text, std::size_t from, std::string_view mask,
                   const LineRuns* runs = nullptr) {
  if (!ctx.options.reservedUpperCase && !ctx.options.hiliteReserved) return;
  WordMarker marker(ctx, text, from, mask);
  const ReservedWordTable& reserved = ctx.reserved;
  const char* data = text.data();
  // Most runs are ruled out by their length and end characters alone.
  const auto judge = [&](std::size_t start, std::size_t end) {
    const std::size_t length = end - start;
    if (length - 2 <= 13 && reserved.MayHold(length, data[start], data[end - 1])) marker.Consider(start, end);
    return true;
  };
  if (runs != nullptr) {
    ForEachListedRun(*runs, from, text.size() - from, from, judge);
  } else {
    ForEachIdentifierRun(text, from, judge);
  }
  marker.Finish();
}

}  // namespace

void MarkReservedWords(RunContext& ctx, std::string& text) {
  MarkWordsFrom(ctx, text, 0, ctx.scan.lineMask);
}

void MarkOutputLine(RunContext& ctx, std::string& line, std::size_t sourceAt) {
  if (!ctx.options.reservedUpperCase && !ctx.options.hiliteReserved) return;
  if (sourceAt != kNotTheSourceLine && !BarsMakeWords(ctx.codes)) {
    // The prefix holds numbers and blanks (some blanks now bars), which make no
    // reserved word and open no comment or string: the words are those of the source
    // line behind it, judged by the analysed line's mask.
    MarkWordsFrom(ctx, line, sourceAt, ctx.scan.lineMask, AnalysedLineRuns(ctx.scan, ctx.reader.currentLine));
    return;
  }
  // The marking works on the mask of the output line; the analysed line's mask and
  // comment state are kept for the steps after the output.
  ScanState& scan = ctx.scan;
  const CommentState keptState = scan.commentState;
  scan.commentState = scan.lineStartCommentState;
  CommentMaskInto(line, scan.commentState, scan.outputMask);
  scan.commentState = keptState;
  MarkWordsFrom(ctx, line, 0, scan.outputMask);
}

}  // namespace corvex
