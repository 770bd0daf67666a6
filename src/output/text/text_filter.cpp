// The text filter: codes found by holding back the bytes that may begin one, every
// other byte shown as its character; see text_filter.h.
#include "output/text/text_filter.h"

#include "platform/cp437.h"

namespace corvex {
namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// True only for a proper beginning: a code equal to the held bytes is left to Whole, and an empty
// code matches nothing.
bool Starts(const std::string& code, std::string_view held) {
  return !code.empty() && code.size() > held.size() && code.compare(0, held.size(), held) == 0;
}

}  // namespace

TextFilter::TextFilter(TextStyleCodes codes) : codes_(std::move(codes)) {
  // An empty code has no first byte to enter, so it must be skipped here.
  for (const std::string* code : {&codes_.hiliteOn, &codes_.hiliteOff, &codes_.underlineOn, &codes_.underlineOff}) {
    if (!code->empty()) mayBegin_[static_cast<unsigned char>((*code)[0])] = true;
  }
}

// Where two codes are the same bytes, the first tested wins: equal hilite and underline codes
// report the hilite.
TextFilter::Code TextFilter::Whole(std::string_view held) const {
  if (!codes_.hiliteOn.empty() && held == codes_.hiliteOn) return Code::kHiliteOn;
  if (!codes_.hiliteOff.empty() && held == codes_.hiliteOff) return Code::kHiliteOff;
  if (!codes_.underlineOn.empty() && held == codes_.underlineOn) return Code::kUnderlineOn;
  if (!codes_.underlineOff.empty() && held == codes_.underlineOff) return Code::kUnderlineOff;
  return Code::kNone;
}

bool TextFilter::Begins(std::string_view held) const {
  return Starts(codes_.hiliteOn, held) || Starts(codes_.hiliteOff, held) ||
         Starts(codes_.underlineOn, held) || Starts(codes_.underlineOff, held);
}

// Writes only the styles now on and leaves the flags alone, so that LineEnd can switch them off
// and then on again.
void TextFilter::Styles(bool on, std::string* out) const {
  if (!codes_.ansi) return;
  if (bold_) out->append(on ? "\x1b[1m" : "\x1b[22m");
  if (underline_) out->append(on ? "\x1b[4m" : "\x1b[24m");
}

void TextFilter::Apply(Code code, std::string* out) {
  // The state before is compared with the state after, so a repeated "on" code writes no second
  // escape sequence.
  const bool bold = bold_, underline = underline_;
  if (code == Code::kHiliteOn || code == Code::kHiliteOff) bold_ = code == Code::kHiliteOn;
  if (code == Code::kUnderlineOn || code == Code::kUnderlineOff) underline_ = code == Code::kUnderlineOn;
  if (!codes_.ansi) return;
  if (bold != bold_) out->append(bold_ ? "\x1b[1m" : "\x1b[22m");
  if (underline != underline_) out->append(underline_ ? "\x1b[4m" : "\x1b[24m");
}

void TextFilter::LineEnd(char end, std::string* out) {
  Styles(false, out);
  out->push_back(end);
  Styles(true, out);
}

void TextFilter::FlushCharacter(std::string* out) {
  if (character_.empty()) return;
  out->append(kReplacement);  // a character cut short
  character_.clear();
}

void TextFilter::Plain(unsigned char c, std::string* out) {
  // The carriage return held from the last call is settled first. With CR CR LF the first CR shows
  // as its glyph, and the second is dropped before the line feed.
  if (carriageReturn_) {
    carriageReturn_ = false;
    if (c == '\n' || c == '\f') {
      LineEnd(static_cast<char>(c), out);
      return;
    }
    out->append(Cp437Glyph('\r'));
  }
  if (codes_.utf8 && (c >= 0x80 || !character_.empty())) {
    if (c >= 0x80 && c < 0xC0 && !character_.empty()) {
      character_.push_back(static_cast<char>(c));
      const auto first = static_cast<unsigned char>(character_[0]);
      // The first byte gives the length: E2 94 82 waits for three bytes and is then written whole.
      const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
      if (character_.size() < length) return;
      // U+0080 to U+009F are control codes.
      const bool control = first == 0xC2 && static_cast<unsigned char>(character_[1]) < 0xA0;
      out->append(control ? kReplacement : std::string_view(character_));
      character_.clear();
      return;
    }
    // A byte that continues nothing ends an unfinished character, which becomes one U+FFFD; the
    // byte itself is then judged afresh.
    FlushCharacter(out);
    if (c >= 0xC2 && c <= 0xF4) {
      character_.push_back(static_cast<char>(c));
      return;
    }
    if (c >= 0x80) {
      out->append(kReplacement);
      return;
    }
  }
  if (c == '\r') {
    carriageReturn_ = true;
  } else if (c == '\n' || c == '\f') {
    LineEnd(static_cast<char>(c), out);
  } else if (c >= 32 && c < 127) {
    out->push_back(static_cast<char>(c));
  } else {
    out->append(Cp437Glyph(c));
  }
}

void TextFilter::Translate(std::string_view bytes, std::string* out) {
  out->reserve(out->size() + bytes.size() + bytes.size() / 4);
  for (const char raw : bytes) {
    // The short way needs held_ to be empty, or a byte would overtake those still waiting.
    if (held_.empty() && !mayBegin_[static_cast<unsigned char>(raw)]) {
      Plain(static_cast<unsigned char>(raw), out);
      continue;
    }
    held_.push_back(raw);
    // The held bytes are a code, the start of one, or no code: then the first of them
    // is shown and the rest looked at again.
    while (!held_.empty()) {
      // Whole is asked before Begins, so a code that also begins a longer one is taken at once. If
      // ESC G is the only code, ESC X shows ESC as its glyph, and X is then looked at alone.
      if (const Code code = Whole(held_); code != Code::kNone) {
        Apply(code, out);
        held_.clear();
      } else if (Begins(held_)) {
        break;
      } else {
        Plain(static_cast<unsigned char>(held_[0]), out);
        held_.erase(0, 1);
      }
    }
  }
}

// Held bytes go through Plain before the flush, since they may complete a character. A carriage
// return still waiting is dropped, and the styles are switched off while the flags still tell
// which are on.
void TextFilter::Finish(std::string* out) {
  for (const char c : held_) Plain(static_cast<unsigned char>(c), out);
  held_.clear();
  FlushCharacter(out);
  carriageReturn_ = false;
  Styles(false, out);
  bold_ = underline_ = false;
}

}  // namespace corvex
