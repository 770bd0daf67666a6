#pragma once

#include <memory>
#include <string>

#include "driver/run_context.h"
#include "platform/platform.h"

namespace corvex::testing {

// An in-memory machine: files, devices, keys, a fixed clock and an environment.
// A test builds one world and as many fresh runs over it as it needs.
struct TestWorld {
  ScreenModel screen;
  ScriptedKeyboard keys;
  MemoryFileSystem files;
  MemoryDevices devices;
  FixedClock clock{CalendarTime{1986, 8, 18, 9, 15, 22}};
  MemoryEnvironment environment;
  ModeledHeap heap;

  Platform platform() {
    return Platform{screen, keys, files, devices, clock, environment, heap};
  }
  std::unique_ptr<RunContext> NewRun() { return std::make_unique<RunContext>(platform()); }
};

}  // namespace corvex::testing
