#pragma once

// The poppler tools that read a PDF back for the tests (pdfinfo, pdftotext, pdftoppm,
// pdftohtml), and the printed lines of a listing's bytes to compare them with.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/options.h"

namespace corvex::testing {

inline bool HavePoppler() {
  return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1 &&"
                     " command -v pdftoppm >/dev/null 2>&1 && command -v pdftohtml >/dev/null 2>&1") == 0;
}
#define CORVEX_NEED_POPPLER()                                                  \
  if (!::corvex::testing::HavePoppler()) {                                     \
    GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm) not installed"; \
  }

// Standard output of a shell command.
inline std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

inline std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(separator, from);
    pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return pieces;
    from = at + 1;
  }
}

// The listing's bytes as printed lines: page by page, line by line (one line for each
// line feed), with every printer code of `codes` and every other control byte taken
// out. The piece after the last page feed counts as a page only when it prints anything.
inline std::vector<std::vector<std::string>> PrintedLines(const std::string& bytes,
                                                          const PrinterCodes& codes) {
  std::string plain = bytes;
  std::vector<std::string> all = {"\x1b\x40", codes.endCodes, codes.pitch12, codes.pitch17,
                                  codes.underlineOn, codes.underlineOff, codes.hiliteOn, codes.hiliteOff};
  std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string out;
  for (std::size_t i = 0; i < plain.size();) {
    bool matched = false;
    for (const std::string& code : all) {
      if (!code.empty() && plain.compare(i, code.size(), code) == 0) {
        i += code.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    const auto c = static_cast<unsigned char>(plain[i++]);
    if (c >= 32 ? c != 127 : (c == 10 || c == 12)) out += static_cast<char>(c);
  }
  std::vector<std::vector<std::string>> pages;
  const std::vector<std::string> pieces = SplitOn(out, '\f');
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (p + 1 == pieces.size() && pieces[p].empty()) break;
    pages.push_back(SplitOn(pieces[p], '\n'));
    if (!pages.back().empty() && pages.back().back().empty()) pages.back().pop_back();
  }
  return pages;
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A grey image from pdftoppm -gray (binary PGM), one byte a pixel, 0 black.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           pixels[static_cast<std::size_t>(y) * width + x] < 128;
  }
};

inline GreyImage ReadPgm(const std::string& path) {
  GreyImage image;
  const std::string bytes = ReadFileBytes(path);
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  if (magic != "P5" || maximum != 255) return GreyImage{};
  in.get();
  const std::size_t start = static_cast<std::size_t>(in.tellg());
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  if (image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) return GreyImage{};
  return image;
}

}  // namespace corvex::testing
