// The table of code page 437 glyphs (see cp437.h).
#include "platform/cp437.h"

#include <array>

#include "text/invisible_format.h"

namespace corvex {
namespace {

// UTF-8 text of every code page 437 character; the control codes show their glyphs.
constexpr std::array<const char*, 256> kGlyphs = {
    "\x20", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",
    "\x20", "\x21", "\x22", "\x23", "\x24", "\x25", "\x26", "\x27",
    "\x28", "\x29", "\x2a", "\x2b", "\x2c", "\x2d", "\x2e", "\x2f",
    "\x30", "\x31", "\x32", "\x33", "\x34", "\x35", "\x36", "\x37",
    "\x38", "\x39", "\x3a", "\x3b", "\x3c", "\x3d", "\x3e", "\x3f",
    "\x40", "\x41", "\x42", "\x43", "\x44", "\x45", "\x46", "\x47",
    "\x48", "\x49", "\x4a", "\x4b", "\x4c", "\x4d", "\x4e", "\x4f",
    "\x50", "\x51", "\x52", "\x53", "\x54", "\x55", "\x56", "\x57",
    "\x58", "\x59", "\x5a", "\x5b", "\x5c", "\x5d", "\x5e", "\x5f",
    "\x60", "\x61", "\x62", "\x63", "\x64", "\x65", "\x66", "\x67",
    "\x68", "\x69", "\x6a", "\x6b", "\x6c", "\x6d", "\x6e", "\x6f",
    "\x70", "\x71", "\x72", "\x73", "\x74", "\x75", "\x76", "\x77",
    "\x78", "\x79", "\x7a", "\x7b", "\x7c", "\x7d", "\x7e", "\xe2\x8c\x82",
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",
};

}  // namespace

// The table has an entry for all 256 values of an unsigned char, so the index needs no check. The
// view points at a string literal and stays valid for the whole run.
std::string_view Cp437Glyph(unsigned char code) { return kGlyphs[code]; }

namespace {

// The character a UTF-8 sequence of one to four bytes holds (the bytes are not checked).
char32_t Decode(std::string_view bytes) {
  // The cast through unsigned char keeps a byte such as 0xC3 from being sign-extended where char
  // is signed, which would set the high bits of the result.
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[k])); };
  switch (bytes.size()) {
    case 1:
      return b(0);
    case 2:
      // The lead byte gives its low five bits and the next byte six: C3 A9 is 3 << 6 | 0x29, which
      // is U+00E9.
      return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
      // Four bits and twice six: E2 82 A7 gives 0x2000 | 0x80 | 0x27, which is U+20A7.
      return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
      return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

// Expects the lead byte of a sequence of two or more bytes. Utf8ToCp437 holds back bytes from 0xC2
// to 0xF4 as the first one, so ASCII and continuation bytes do not get here.
std::size_t SequenceLength(unsigned char first) {
  if (first >= 0xF0) return 4;
  if (first >= 0xE0) return 3;
  return 2;
}

}  // namespace

unsigned char Cp437CodeOf(char32_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  // Decodes the upper half of the glyph table entry by entry until one matches, so a character
  // beyond ASCII comes back as a code from 0x80 up or as '?', not as a control code. U+00E9 is
  // found at 0x82.
  for (int code = 0x80; code < 0x100; ++code) {
    if (Decode(kGlyphs[static_cast<std::size_t>(code)]) == character) return static_cast<unsigned char>(code);
  }
  return '?';
}

// A caller that feeds text in pieces must pass the same `pending` each time, empty at the start.
// With E2 at the end of one piece and 82 A7 at the start of the next, the second call appends the
// code 0x9E. A character still incomplete after the last piece stays in `pending` and adds nothing
// to `out`.
void Utf8ToCp437(std::string_view utf8, std::string& pending, std::string& out) {
  for (const char raw : utf8) {
    const auto c = static_cast<unsigned char>(raw);
    // Continuation bytes have the form 10xxxxxx; one that arrives with nothing pending falls
    // through to the '?' at the end of the loop.
    if (!pending.empty() && (c & 0xC0) == 0x80) {
      pending.push_back(raw);
      if (pending.size() == SequenceLength(static_cast<unsigned char>(pending[0]))) {
        const char32_t character = Decode(pending);
        // A character that would change how the text around it shows, unseen, is shown
        // by its name.
        if (IsInvisibleFormat(character)) {
          // The name takes several cells, so `out` can grow by more than one code for a single
          // character.
          AppendCodeName(out, character);
        } else {
          out.push_back(static_cast<char>(Cp437CodeOf(character)));
        }
        pending.clear();
      }
      continue;
    }
    // The held bytes become one '?' together, and the current byte is then judged afresh: C3 41
    // gives "?A".
    if (!pending.empty()) out.push_back('?');  // a character cut short
    pending.clear();
    if (c < 0x80) {
      out.push_back(raw);
    } else if (c >= 0xC2 && c <= 0xF4) {
      // C0 and C1 could begin just overlong forms of ASCII, and bytes above F4 lie beyond
      // U+10FFFF, so neither starts a character here.
      pending.push_back(raw);
    } else {
      out.push_back('?');
    }
  }
}

}  // namespace corvex
