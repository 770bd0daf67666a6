// The keyboard of an interactive run, read raw from the terminal, which also keeps the
// terminal showing the screen model. Decoding key sequences is platform/terminal_keys'.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_session.h"

namespace corvex {

// The keyboard of an interactive run, read from the terminal in raw mode and decoded
// into the PC byte stream. It also keeps the terminal showing the screen model: each
// poll draws what changed, at most every few hundredths of a second so that a running
// listing is not slowed down by its progress figures, and every wait for a key draws
// first, so the user always sees what the program waits on.
class TerminalKeyboard : public KeyboardDevice {
 public:
  // `beforeDraw` runs before each drawing (it hands buffered screen output to the model).
  TerminalKeyboard(const TerminalChannels& terminal, const ScreenModel& screen,
                   std::function<void()> beforeDraw);

  bool KeyReady() override;
  std::uint8_t ReadByte() override;

  // Draws what changed now.
  void Refresh();

 private:
  using Clock = std::chrono::steady_clock;

  // Reads what the terminal sent, waiting up to timeoutMs, and decodes it; an Esc at the end of what came waits a moment for the rest of its
  // sequence.
  void Take(int timeoutMs);
  bool Readable(int timeoutMs);

  TerminalChannels terminal_;
  const ScreenModel& screen_;
  std::function<void()> beforeDraw_;
  TerminalDisplay display_;
  TerminalSize size_;
  KeyDecoder decoder_;
  std::deque<std::uint8_t> keys_;
  Clock::time_point lastDraw_{};
  Clock::time_point lastInputCheck_{};
};

}  // namespace corvex
