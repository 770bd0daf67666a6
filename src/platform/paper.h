// The paper size of the user's locale, as the C library tells it (LC_PAPER on glibc).
// Only asks; the choice of paper is the caller's.
#pragma once

#include <optional>

namespace corvex {

struct PaperMillimetres {
  int width = 0;
  int height = 0;
};

// The locale's paper in millimetres, or nothing when the C library does not say.
// Leaves the program's locale as it was.
std::optional<PaperMillimetres> LocalePaper();

}  // namespace corvex
