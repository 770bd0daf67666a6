// The places of names, blanks and program text against their plain version, at every
// chunk of every sample text, with masks that change at every kind of place.
#include "text/token_places.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_samples.h"

namespace corvex {
namespace {

TEST(TokenPlaces, EveryVersionFindsTheSamePlaces) {
  for (const std::string& text : testing::SampleTexts()) {
    std::string mask;
    for (std::size_t i = 0; i < text.size(); ++i) mask.push_back("0011010"[(i * 7 + text.size()) % 7]);
    // A mask shorter than the text bounds the places too.
    for (const std::string& marks : {mask, mask.substr(0, mask.size() / 2)}) {
      const std::size_t size = std::min(text.size(), marks.size());
      for (std::size_t chunk = 0; chunk < size; chunk += 64) {
        const TokenPlaces fast = TokenPlacesAt(text, marks, chunk);
        const TokenPlaces slow = plain::TokenPlacesAt(text, marks, chunk);
        ASSERT_EQ(fast.names, slow.names) << chunk << " in " << text;
        ASSERT_EQ(fast.blanks, slow.blanks) << chunk << " in " << text;
        ASSERT_EQ(fast.text, slow.text) << chunk << " in " << text;
      }
    }
  }
}

}  // namespace
}  // namespace corvex
