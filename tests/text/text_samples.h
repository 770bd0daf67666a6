// The texts every kernel's table test runs all its versions on: each length from 0 to
// past four blocks of 64, of bytes at the edges of every class the kernels tell apart,
// and every byte value once.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace corvex::testing {

inline std::vector<std::string> SampleTexts() {
  static const char kRaw[] =
      "aAzZmM09_ @[`{/:\x7f\x80\xc1\xe1\xdb\xfa\xff\t\n\r\x0b\x10\x13\x1a\x1f\x8a\x9a"
      "'(*)}beBEenENrevaVApRfuFoOFexovOVcacobr";
  static const std::string kBytes = std::string(kRaw, sizeof kRaw - 1) + std::string(1, '\0');
  std::vector<std::string> texts;
  std::mt19937 random(11);
  for (std::size_t length = 0; length <= 300; ++length) {
    for (int copy = 0; copy < 3; ++copy) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text.push_back(kBytes[random() % kBytes.size()]);
      texts.push_back(text);
    }
  }
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  texts.push_back(all);
  return texts;
}

}  // namespace corvex::testing
