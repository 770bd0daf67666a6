// The key sequence decoder (see terminal_keys.h).
#include "platform/terminal_keys.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cp437.h"

namespace corvex {
namespace {

constexpr char kEsc = 27;

// Scan codes of the keys that a terminal sends as sequences, plain and with the
// modifiers the PC keyboard tells apart. Shift gives the plain code on these keys.
struct KeyCodes {
  std::uint8_t plain, ctrl, alt;
};
constexpr KeyCodes kHome{71, 119, 151};
constexpr KeyCodes kUp{72, 141, 152};
constexpr KeyCodes kPgUp{73, 132, 153};
constexpr KeyCodes kLeft{75, 115, 155};
constexpr KeyCodes kRight{77, 116, 157};
constexpr KeyCodes kEnd{79, 117, 159};
constexpr KeyCodes kDown{80, 145, 160};
constexpr KeyCodes kPgDn{81, 118, 161};
constexpr KeyCodes kInsert{82, 146, 162};
constexpr KeyCodes kDelete{83, 147, 163};

// Modifier bits of the terminal's parameter (the parameter less 1).
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;

std::uint8_t WithModifiers(KeyCodes codes, int modifiers) {
  if (modifiers & kCtrlBit) return codes.ctrl;
  if (modifiers & kAltBit) return codes.alt;
  return codes.plain;
}

// F1 to F12 (number 1 to 12): plain, Shift, Ctrl and Alt as the PC numbers them.
std::uint8_t FunctionKey(int number, int modifiers) {
  if (number <= 10) {
    const int offset = number - 1;
    if (modifiers & kCtrlBit) return static_cast<std::uint8_t>(94 + offset);
    if (modifiers & kAltBit) return static_cast<std::uint8_t>(104 + offset);
    if (modifiers & kShiftBit) return static_cast<std::uint8_t>(84 + offset);
    return static_cast<std::uint8_t>(59 + offset);
  }
  const int offset = number - 11;
  if (modifiers & kCtrlBit) return static_cast<std::uint8_t>(137 + offset);
  if (modifiers & kAltBit) return static_cast<std::uint8_t>(139 + offset);
  if (modifiers & kShiftBit) return static_cast<std::uint8_t>(135 + offset);
  return static_cast<std::uint8_t>(133 + offset);
}

// The scan code of Alt with a character key, or 0 when the PC has none.
std::uint8_t AltScanCode(unsigned char c) {
  static constexpr char kLetters[] = "qwertyuiopasdfghjklzxcvbnm";
  static constexpr std::uint8_t kLetterCodes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                  25, 30, 31, 32, 33, 34, 35, 36, 37,
                                                  38, 44, 45, 46, 47, 48, 49, 50};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (int i = 0; kLetters[i] != 0; ++i) {
    if (kLetters[i] == c) return kLetterCodes[i];
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  switch (c) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case 8:
    case 127: return 14;  // Alt-Backspace
    case 9: return 165;   // Alt-Tab
    case 13: return 28;   // Alt-Enter
    default: return 0;
  }
}

void PutExtended(std::uint8_t scanCode, std::string* keys) {
  keys->push_back(kEsc);
  keys->push_back(static_cast<char>(scanCode));
}

// The parameters of a control sequence, "1;5" giving {1, 5}; an empty one counts as 0.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values(1, 0);
  for (const char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (values.back() < 10000) values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

// The key a complete control sequence (Esc [ parameters final) stands for.
std::optional<std::uint8_t> ControlSequenceKey(std::string_view parameters, char final) {
  const std::vector<int> values = Parameters(parameters);
  const int modifiers = values.size() > 1 && values[1] > 0 ? values[1] - 1 : 0;
  switch (final) {
    case 'A': return WithModifiers(kUp, modifiers);
    case 'B': return WithModifiers(kDown, modifiers);
    case 'C': return WithModifiers(kRight, modifiers);
    case 'D': return WithModifiers(kLeft, modifiers);
    case 'H': return WithModifiers(kHome, modifiers);
    case 'F': return WithModifiers(kEnd, modifiers);
    case 'P': return FunctionKey(1, modifiers);
    case 'Q': return FunctionKey(2, modifiers);
    case 'R': return FunctionKey(3, modifiers);
    case 'S': return FunctionKey(4, modifiers);
    case 'Z': return std::uint8_t{15};  // Shift-Tab
    case '~': break;
    default: return std::nullopt;
  }
  switch (values[0]) {
    case 1:
    case 7: return WithModifiers(kHome, modifiers);
    case 2: return WithModifiers(kInsert, modifiers);
    case 3: return WithModifiers(kDelete, modifiers);
    case 4:
    case 8: return WithModifiers(kEnd, modifiers);
    case 5: return WithModifiers(kPgUp, modifiers);
    case 6: return WithModifiers(kPgDn, modifiers);
    default: break;
  }
  // F1 to F12 are numbered 11 to 15, 17 to 21, 23 and 24.
  const int n = values[0];
  if (n >= 11 && n <= 15) return FunctionKey(n - 10, modifiers);
  if (n >= 17 && n <= 21) return FunctionKey(n - 11, modifiers);
  if (n >= 23 && n <= 24) return FunctionKey(n - 12, modifiers);
  return std::nullopt;
}

// The key of Esc O x, the form some terminals use for cursor and F1 to F4.
std::optional<std::uint8_t> ShiftedThreeKey(char c) {
  switch (c) {
    case 'A': return kUp.plain;
    case 'B': return kDown.plain;
    case 'C': return kRight.plain;
    case 'D': return kLeft.plain;
    case 'H': return kHome.plain;
    case 'F': return kEnd.plain;
    case 'P': return FunctionKey(1, 0);
    case 'Q': return FunctionKey(2, 0);
    case 'R': return FunctionKey(3, 0);
    case 'S': return FunctionKey(4, 0);
    default: return std::nullopt;
  }
}

// The code page 437 byte of a Unicode character above 127, or 0 when it has none.
unsigned char Cp437FromCodePoint(std::uint32_t codePoint) {
  std::string utf8;
  if (codePoint < 0x800) {
    utf8 = {static_cast<char>(0xC0 | (codePoint >> 6)),
            static_cast<char>(0x80 | (codePoint & 0x3F))};
  } else if (codePoint < 0x10000) {
    utf8 = {static_cast<char>(0xE0 | (codePoint >> 12)),
            static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
            static_cast<char>(0x80 | (codePoint & 0x3F))};
  } else {
    return 0;
  }
  for (int code = 128; code < 256; ++code) {
    if (Cp437Glyph(static_cast<unsigned char>(code)) == utf8) {
      return static_cast<unsigned char>(code);
    }
  }
  return 0;
}

// Decodes the key at the start of `in`. Returns the bytes it took, or 0 when `in`
// holds only the beginning of a sequence.
std::size_t DecodeOne(std::string_view in, std::string* keys) {
  const auto first = static_cast<unsigned char>(in[0]);
  if (first == 0) return 1;  // Ctrl-Space and the like: nothing the PC keyboard gives
  if (first == 127) {
    keys->push_back(8);
    return 1;
  }
  if (first >= 0x80) {
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
      codePoint = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      codePoint = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      codePoint = first & 0x07;
    } else {
      return 1;  // not the start of a UTF-8 character
    }
    for (std::size_t i = 1; i < length; ++i) {
      if (i >= in.size()) return 0;
      const auto next = static_cast<unsigned char>(in[i]);
      if ((next & 0xC0) != 0x80) return i;  // broken: drop what came so far
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (const unsigned char code = Cp437FromCodePoint(codePoint); code != 0) {
      keys->push_back(static_cast<char>(code));
    }
    return length;
  }
  if (first != kEsc) {
    keys->push_back(static_cast<char>(first));
    return 1;
  }
  if (in.size() < 2) return 0;
  const char second = in[1];
  if (second == '[') {
    if (in.size() < 3) return 0;
    if (in[2] == '[') {  // the Linux console's F1 to F5: Esc [ [ A to E
      if (in.size() < 4) return 0;
      if (in[3] >= 'A' && in[3] <= 'E') PutExtended(FunctionKey(in[3] - 'A' + 1, 0), keys);
      return 4;
    }
    std::size_t i = 2;
    while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;  // parameters
    while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;  // intermediates
    if (i >= in.size()) return 0;
    if (in[i] < 0x40 || in[i] > 0x7E) return i;  // malformed: drop it, go on at the odd byte
    if (const auto key = ControlSequenceKey(in.substr(2, i - 2), in[i])) PutExtended(*key, keys);
    return i + 1;
  }
  if (second == 'O') {
    if (in.size() < 3) return 0;
    if (const auto key = ShiftedThreeKey(in[2])) PutExtended(*key, keys);
    return 3;
  }
  if (const std::uint8_t alt = AltScanCode(static_cast<unsigned char>(second)); alt != 0) {
    PutExtended(alt, keys);
    return 2;
  }
  keys->push_back(kEsc);  // Esc, then a key that begins anew
  return 1;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::string* keys) {
  pending_.append(bytes);
  std::string_view rest = pending_;
  while (!rest.empty()) {
    const std::size_t used = DecodeOne(rest, keys);
    if (used == 0) break;
    rest.remove_prefix(used);
  }
  pending_.erase(0, pending_.size() - rest.size());
}

void KeyDecoder::Flush(std::string* keys) {
  if (pending_ == "\x1b") {
    keys->push_back(kEsc);
  } else if (pending_ == "\x1b[" || pending_ == "\x1bO") {
    PutExtended(AltScanCode(static_cast<unsigned char>(pending_[1])), keys);
  }
  pending_.clear();
}

}  // namespace corvex
