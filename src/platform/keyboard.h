// The keyboard as the PC byte stream, an interface with a scripted version for tests.
// The terminal's keyboard is platform/terminal_keyboard.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>

namespace corvex {

// The keyboard as a stream of bytes. A key with a character code gives that byte; a
// key without one gives 27 followed by its PC scan code.
class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;
  // True when a byte can be read now without waiting.
  virtual bool KeyReady() = 0;
  // Reads one byte without echo, waiting for it when none is ready.
  virtual std::uint8_t ReadByte() = 0;
};

// The keyboard of a batch run: never ready.
class NoKeyboard : public KeyboardDevice {
 public:
  bool KeyReady() override { return false; }
  // Nothing waits for a key in a batch run; a read that happens anyway gets Esc.
  std::uint8_t ReadByte() override { return 27; }
};

// Thrown by ScriptedKeyboard when a caller waits for a key the script does not hold,
// so that a test ends instead of waiting forever.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("the key script is exhausted") {}
};

// Keys typed by a test. Bytes typed with a delay become ready only after that many
// KeyReady polls, as a key pressed in the middle of a listing would.
class ScriptedKeyboard : public KeyboardDevice {
 public:
  void Type(std::string_view bytes, int afterPolls = 0) {
    for (const char c : bytes) {
      pending_.push_back(Key{static_cast<std::uint8_t>(c), afterPolls});
      afterPolls = 0;
    }
  }
  bool KeyReady() override {
    if (pending_.empty()) return false;
    if (pending_.front().polls > 0) {
      --pending_.front().polls;
      return false;
    }
    return true;
  }
  std::uint8_t ReadByte() override {
    if (pending_.empty()) throw KeyScriptExhausted();
    const std::uint8_t byte = pending_.front().byte;
    pending_.pop_front();
    return byte;
  }
  bool empty() const { return pending_.empty(); }

 private:
  struct Key {
    std::uint8_t byte;
    int polls;
  };
  std::deque<Key> pending_;
};

}  // namespace corvex
