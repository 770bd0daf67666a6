// The locale's paper size through nl_langinfo; see paper.h.
#include "platform/paper.h"

#include <clocale>
#include <cstdint>
#include <string>

#if defined(__GLIBC__)
#include <langinfo.h>
#endif

namespace corvex {

std::optional<PaperMillimetres> LocalePaper() {
// _NL_PAPER_WIDTH and _NL_PAPER_HEIGHT are enumerators of glibc's (with _GNU_SOURCE),
// not macros, so only the C library is tested here.
#if defined(__GLIBC__)
  const char* current = std::setlocale(LC_PAPER, nullptr);
  const std::string kept = current != nullptr ? current : "C";
  if (std::setlocale(LC_PAPER, "") == nullptr) return std::nullopt;
  // These two items are numbers handed back in the place of a pointer.
  PaperMillimetres paper{
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH))),
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)))};
  std::setlocale(LC_PAPER, kept.c_str());
  if (paper.width <= 0 || paper.height <= 0) return std::nullopt;
  return paper;
#else
  return std::nullopt;
#endif
}

}  // namespace corvex
