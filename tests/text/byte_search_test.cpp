// The byte searches against their plain versions and the standard library's, from every
// place of every sample text.
#include "text/byte_search.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_samples.h"
#include "text/upper_case.h"

namespace corvex {
namespace {

// The standard string searches give the expected places, and both the fast and the plain version
// must match them. `from` also takes the value text.size(), where no byte is left: the byte
// searches must then give the size itself.
TEST(ByteSearch, EveryVersionFindsWhatTheStandardSearchFinds) {
  for (const std::string& text : testing::SampleTexts()) {
    const std::string upper = UpperCase(text);
    for (std::size_t from = 0; from <= text.size(); ++from) {
      // The byte searches report a miss as the text's size, the standard ones as npos, so a miss
      // in a text of 10 bytes is compared as 10.
      const auto orEnd = [&](std::size_t found) { return found == std::string::npos ? text.size() : found; };
      for (const char byte : {'}', '*', '\'', '\0', '\xff'}) {
        const std::size_t expected = orEnd(text.find(byte, from));
        ASSERT_EQ(FindByte(text, from, byte), expected) << from << " in " << text;
        ASSERT_EQ(plain::FindByte(text, from, byte), expected) << from << " in " << text;
      }
      const std::size_t opener = orEnd(text.find_first_of("'{(", from));
      // The extra parentheses keep the commas between the template arguments from splitting the
      // macro's arguments.
      ASSERT_EQ((FindFirstOf<'\'', '{', '('>(text, from)), opener);
      ASSERT_EQ((plain::FindFirstOf<'\'', '{', '('>(text, from)), opener);
      const std::string codes = {9, 11, 16, 19};
      const std::size_t code = orEnd(text.find_first_of(codes, from));
      ASSERT_EQ((FindFirstOf<9, 11, 16, 19>(text, from)), code);
      ASSERT_EQ((plain::FindFirstOf<9, 11, 16, 19>(text, from)), code);
      std::string controls;
      // This leaves 29 of the 32 codes below 32. Byte 0 is among them, and the string holds it
      // like any other character.
      for (int c = 0; c < 32; ++c) {
        if (c != '\t' && c != '\f' && c != '\r') controls += static_cast<char>(c);
      }
      const std::size_t control = orEnd(text.find_first_of(controls, from));
      ASSERT_EQ((FindControlByteExcept<'\t', '\f', '\r'>(text, from)), control) << from << " in " << text;
      ASSERT_EQ((plain::FindControlByteExcept<'\t', '\f', '\r'>(text, from)), control);
      if (from % 7 != 0) continue;  // the word search is slower: every seventh place
      // FindUpper gets the text as it stands while the expected place comes from its upper-case
      // copy, so lower-case letters must match too. A miss stays npos here, without orEnd, and the
      // empty word is found at `from` itself.
      for (const std::string word : {"A", "BE", "END", "REVAVA", "_9", ""}) {
        const std::size_t expected = upper.find(word, from);
        ASSERT_EQ(FindUpper(text, from, word), expected) << word << " from " << from << " in " << text;
      }
    }
  }
}

}  // namespace
}  // namespace corvex
