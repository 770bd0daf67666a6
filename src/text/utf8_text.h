#pragma once

// Byte-level UTF-8 helpers for the modern dialect's listing: turning source bytes into
// valid UTF-8 (a byte that is not part of valid UTF-8 is read as Windows-1252),
// counting characters and cutting a text at a character count. No analysis here.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvex {

// Appends `bytes` to `out` as valid UTF-8: every valid UTF-8 sequence as it stands,
// every other byte as the UTF-8 form of its Windows-1252 character (the five codes that
// page leaves undefined become U+FFFD).
void AppendAsUtf8(std::string_view bytes, std::string& out);

// The UTF-8 form of one Windows-1252 byte.
std::string_view Windows1252AsUtf8(unsigned char byte);

// The length of the valid UTF-8 sequence that begins at `at`, or 0 when the bytes there
// are not one (an ASCII byte is a sequence of 1).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// The number of characters of a valid UTF-8 text (bytes that do not continue one).
std::size_t Utf8CharacterCount(std::string_view text);

// The byte index where character `count` of a valid UTF-8 text begins, or the text's
// length when it holds no more characters.
std::size_t Utf8ByteIndexOfCharacter(std::string_view text, std::size_t count);

// Cuts a valid UTF-8 text after its first `count` characters.
void CutToCharacters(std::string& text, std::size_t count);

// True when every byte of the text is below 128.
bool IsAscii(std::string_view text);

}  // namespace corvex
