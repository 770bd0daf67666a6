#pragma once

// Turns the text of a printer listing into plain UTF-8 text for people: every byte
// shows as its code page 437 character (the bars as box-drawing characters; a UTF-8
// listing's characters stand as they are), line feeds and form feeds stay, a carriage
// return before either is dropped, and no control code is left, so a pager, grep or
// an editor take it as text. The hilite and underline codes are dropped, or become the
// terminal's bold and underline (ANSI SGR), which are switched off at every line end
// and on again after it, so that each line stands on its own.

#include <string>
#include <string_view>

namespace corvex {

struct TextStyleCodes {
  std::string hiliteOn, hiliteOff, underlineOn, underlineOff;  // an empty code is never found
  bool utf8 = false;  // the listing is UTF-8 (the modern dialect)
  bool ansi = false;  // bold and underline as the terminal's codes
};

class TextFilter {
 public:
  explicit TextFilter(TextStyleCodes codes);

  // Appends the text of the next bytes of the listing to `out`.
  void Translate(std::string_view bytes, std::string* out);
  // No more bytes come: shows what was held back as the possible start of a code.
  void Finish(std::string* out);

 private:
  enum class Code { kNone, kHiliteOn, kHiliteOff, kUnderlineOn, kUnderlineOff };
  Code Whole(std::string_view held) const;
  bool Begins(std::string_view held) const;
  void Apply(Code code, std::string* out);
  void Plain(unsigned char c, std::string* out);
  void LineEnd(char end, std::string* out);
  void Styles(bool on, std::string* out) const;
  void FlushCharacter(std::string* out);

  TextStyleCodes codes_;
  bool mayBegin_[256] = {};  // by byte: the first byte of a code
  bool bold_ = false;
  bool underline_ = false;
  bool carriageReturn_ = false;  // a CR held back: dropped before LF or FF
  std::string held_;             // bytes that begin a code so far
  std::string character_;        // the bytes of a UTF-8 character so far
};

}  // namespace corvex
