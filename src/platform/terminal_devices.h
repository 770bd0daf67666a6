// The output devices of an interactive run: the screen listing written into the screen
// model (or to redirected standard output), the printer and error lines as the real ones.
#pragma once

#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/screen.h"

namespace corvex {

class ScreenModelSink;

// The devices of an interactive run: the screen listing goes to the screen the user
// sees, written into the screen model as a teletype writes (line ends as the bytes
// say, scrolling at the bottom, every other byte shown as its character), or to
// standard output when that is redirected away from the terminal; the printer and the
// error lines are those of the real devices.
class TerminalDevices : public RealDevices {
 public:
  TerminalDevices(std::string printerCommand, ScreenModel& screen,
                  bool screenToStandardOutput = false)
      : RealDevices(std::move(printerCommand)),
        screen_(screen),
        screenToStandardOutput_(screenToStandardOutput) {}
  ~TerminalDevices() override;
  TerminalDevices(const TerminalDevices&) = delete;
  TerminalDevices& operator=(const TerminalDevices&) = delete;

  std::unique_ptr<ByteSink> OpenScreen() override;
  // The screen listing goes to standard output away from the terminal: as text.
  bool ScreenTakesText() override { return screenToStandardOutput_; }

  // Hands what the screen sink holds in its buffer to the screen model, so that a
  // drawing of the model shows everything listed so far.
  void FlushScreen();

 private:
  friend class ScreenModelSink;

  ScreenModel& screen_;
  bool screenToStandardOutput_;
  ScreenModelSink* openScreen_ = nullptr;
};

}  // namespace corvex
