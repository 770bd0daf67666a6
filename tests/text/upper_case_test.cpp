// Upper-casing a text, eight bytes at a time and one at a time, against the rule: the
// letters 'a'..'z' change and no other byte does.
#include "text/upper_case.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_samples.h"

namespace corvex {
namespace {

TEST(UpperCaseInto, EveryVersionChangesExactlyTheLettersAToZ) {
  std::string fast = "reused storage, longer than some texts";
  std::string slow = fast;
  for (const std::string& text : testing::SampleTexts()) {
    std::string expected = text;
    for (char& c : expected) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    UpperCaseInto(text, fast);
    plain::UpperCaseInto(text, slow);
    ASSERT_EQ(fast, expected);
    ASSERT_EQ(slow, expected);
    ASSERT_EQ(UpperCase(text), expected);
  }
}

}  // namespace
}  // namespace corvex
