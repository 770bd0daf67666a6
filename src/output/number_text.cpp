// The counting up of CountedNumberText: the next number's text made from the last one's
// digits.
#include "output/number_text.h"

namespace corvex {

void CountedNumberText::Renew(long value) {
  const bool next = length_ != 0 && value_ >= 0 && value == value_ + 1;
  value_ = value;
  if (!(next && CountUp())) length_ = FormatRightAligned(text_.data(), value, width_);
}

bool CountedNumberText::CountUp() {
  for (std::size_t k = length_; k-- > 0;) {
    char& c = text_[k];
    if (c == '9') {
      c = '0';
    } else {
      c = c == ' ' ? '1' : static_cast<char>(c + 1);
      return true;
    }
  }
  return false;  // nines filled the field: the number is one character wider
}

}  // namespace corvex
