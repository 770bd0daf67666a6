// The progress shown on the screen while a listing goes to the printer or a file: the
// "Printing <n>" page figure, the line figure (rewriting only the characters that
// changed), and the pause dialogue. What is listed is output/'s.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvex {

struct RunContext;

// The line figure ShowProgress wrote last, with the screen's version and attribute
// just after it, so that the next figure need only replace the characters that differ.
struct ShownLineFigure {
  std::array<char, 32> text{};
  std::size_t length = 0;  // 0 when no figure is known to stand on the screen
  std::uint64_t screenVersion = 0;
  std::uint8_t attribute = 0;
};

enum class Progress { kPage, kLine };
// The "Printing <n>" or line figure at the right of the screen; nothing when the listing
// goes to the screen or nothing shows the screen model (RunContext::screenShown).
void ShowProgress(RunContext& ctx, Progress what);

// The dialogue on row 24; true when the user chose to stop.
bool PausePrompt(RunContext& ctx);

}  // namespace corvex
