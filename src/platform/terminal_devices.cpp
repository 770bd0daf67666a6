// The interactive run's devices (see terminal_devices.h).
#include "platform/terminal_devices.h"

#include "platform/cp437.h"

namespace corvex {

// Writes what it receives into the screen model; a UTF-8 listing's characters as their
// code page 437 cells.
class ScreenModelSink : public ByteSink {
 public:
  explicit ScreenModelSink(TerminalDevices& owner) : owner_(&owner) { owner_->openScreen_ = this; }
  ~ScreenModelSink() override {
    Close();
    Forget();
  }
  ScreenModelSink(const ScreenModelSink&) = delete;
  ScreenModelSink& operator=(const ScreenModelSink&) = delete;

  void Forget() {
    if (owner_ != nullptr && owner_->openScreen_ == this) owner_->openScreen_ = nullptr;
    owner_ = nullptr;
  }

 protected:
  int Emit(std::string_view bytes) override {
    if (owner_ == nullptr) return 0;
    if (!owner_->utf8_) {
      owner_->screen_.Write(bytes);
      return 0;
    }
    // A UTF-8 listing on a screen of code page 437 cells: each character as its cell.
    cells_.clear();
    Utf8ToCp437(bytes, pending_, cells_);
    owner_->screen_.Write(cells_);
    return 0;
  }
  int CloseDevice() override { return 0; }

 private:
  TerminalDevices* owner_;
  std::string pending_;  // the first bytes of a character cut between two pieces
  std::string cells_;
};

TerminalDevices::~TerminalDevices() {
  if (openScreen_ != nullptr) openScreen_->Forget();
}

std::unique_ptr<ByteSink> TerminalDevices::OpenScreen() {
  if (screenToStandardOutput_) return RealDevices::OpenScreen();
  return std::make_unique<ScreenModelSink>(*this);
}

void TerminalDevices::FlushScreen() {
  if (openScreen_ != nullptr) openScreen_->Flush();
}

}  // namespace corvex
