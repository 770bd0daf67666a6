// The terminal keyboard's polls, waits and drawing (see terminal_keyboard.h).
#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include "platform/fd_write.h"
#include <csignal>
#include <string>

namespace corvex {
namespace {

// A terminal sends a key's sequence in one piece; what does not follow an Esc within
// this time is another key.
constexpr int kSequenceWaitMs = 30;
// Polls between characters of a listing draw no more often than this...
constexpr auto kDrawInterval = std::chrono::milliseconds(40);
// ...and look at the terminal's input no more often than this.
constexpr auto kInputInterval = std::chrono::milliseconds(2);
// A wait for a key looks this often whether the terminal was resized, to draw the
// whole screen again.
constexpr int kResizeCheckMs = 200;

// The terminal went away: end as a hang-up ends a program.
[[noreturn]] void HangUp() {
  std::signal(SIGHUP, SIG_DFL);
  std::raise(SIGHUP);
  ::_exit(128 + SIGHUP);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(const TerminalChannels& terminal, const ScreenModel& screen,
                                   std::function<void()> beforeDraw)
    : terminal_(terminal), screen_(screen), beforeDraw_(std::move(beforeDraw)) {
  if (const auto size = TerminalSizeOf(terminal_.output)) {
    size_ = *size;
    display_.SetRows(size_.rows);
  }
}

bool TerminalKeyboard::KeyReady() {
  const Clock::time_point now = Clock::now();
  if (now - lastDraw_ >= kDrawInterval) Refresh();
  if (!keys_.empty()) return true;
  if (now - lastInputCheck_ < kInputInterval) return false;
  lastInputCheck_ = now;
  Take(0);
  return !keys_.empty();
}

std::uint8_t TerminalKeyboard::ReadByte() {
  while (keys_.empty()) {
    Refresh();
    Take(kResizeCheckMs);
  }
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeyboard::Refresh() {
  lastDraw_ = Clock::now();
  if (beforeDraw_) beforeDraw_();
  if (const auto size = TerminalSizeOf(terminal_.output);
      size && (size->columns != size_.columns || size->rows != size_.rows)) {
    size_ = *size;
    display_.Invalidate();
    display_.SetRows(size_.rows);
  }
  std::string text;
  display_.Render(screen_, &text);
  WriteAll(terminal_.output, text);
}

bool TerminalKeyboard::Readable(int timeoutMs) {
  pollfd ready{terminal_.input, POLLIN, 0};
  for (;;) {
    const int got = ::poll(&ready, 1, timeoutMs);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) HangUp();
    if (got > 0 && (ready.revents & (POLLERR | POLLNVAL)) != 0) HangUp();
    return got > 0;
  }
}

void TerminalKeyboard::Take(int timeoutMs) {
  std::string keys;
  bool first = true;
  while (first || decoder_.Pending()) {
    if (!Readable(first ? timeoutMs : kSequenceWaitMs)) {
      if (!first) decoder_.Flush(&keys);
      break;
    }
    first = false;
    char buffer[256];
    const ssize_t got = ::read(terminal_.input, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) HangUp();
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), &keys);
  }
  for (const char c : keys) keys_.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace corvex
