// Decoding what a terminal sends for key presses into the PC keyboard's byte stream.
// Reading the terminal is platform/terminal_keyboard's.
#pragma once

#include <string>
#include <string_view>

namespace corvex {

// Turns what a terminal sends for key presses into the byte stream of the PC keyboard:
// a key with a character code gives that byte (Enter 13, the terminal's backspace 127
// as 8, Ctrl-letters 1 to 26), a key without one gives 27 followed by its PC scan code
// (cursor, editing and function keys, Alt with a letter, digit or punctuation). Text
// typed as UTF-8 gives the code page 437 byte of its character, or nothing when code
// page 437 has none. Sequences the PC keyboard has no key for are dropped.
class KeyDecoder {
 public:
  // Decodes what `bytes` completes; bytes that may begin a longer sequence are kept
  // for the next call.
  void Feed(std::string_view bytes, std::string* keys);
  // True when kept bytes wait for the rest of a sequence.
  bool Pending() const { return !pending_.empty(); }
  // Nothing more came at once: a kept Esc is the Esc key alone, a kept "Esc [" or
  // "Esc O" is Alt with that key, and any other unfinished sequence is dropped.
  void Flush(std::string* keys);

 private:
  std::string pending_;
};

}  // namespace corvex
