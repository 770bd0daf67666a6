// The record of files to remove on a terminating signal, and the handler that
// removes them and ends the process by the same signal (see the header).
#include "platform/removal_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace corvex {
namespace {

// One slot: the path is written before `held` is set and read only while it is set.
struct RemovalSlot {
  volatile sig_atomic_t held;
  char path[PATH_MAX];
};

constexpr int kSlots = 4;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The record the handler reads (see the header): the only mutable globals.
RemovalSlot gRemovals[kSlots];
bool gHandlersInstalled = false;

// Only async-signal-safe calls: unlink, then the signal again with its default
// action (restored by SA_RESETHAND), taken as soon as the handler returns.
void RemoveAndEnd(int signal) {
  RemoveFilesWrittenAside();
  ::raise(signal);
}

void InstallHandlers() {
  gHandlersInstalled = true;
  for (const int signal : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigfillset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int RemoveOnSignal(const char* path) {
  if (!gHandlersInstalled) InstallHandlers();
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    RemovalSlot& slot = gRemovals[i];
    if (slot.held != 0) continue;
    std::memcpy(slot.path, path, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.held = 1;
    return i;
  }
  return -1;
}

void RemoveFilesWrittenAside() {
  for (RemovalSlot& slot : gRemovals) {
    if (slot.held != 0) ::unlink(slot.path);
  }
}

void ReleaseRemovalOnSignal(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  gRemovals[slot].held = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace corvex
