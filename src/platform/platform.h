// The machine's services one run holds references to (screen, keyboard, files,
// devices, clock, heap, environment). What a run does with them is driver/'s.
#pragma once

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace corvex {

// The services a run uses from the machine. Each is an interface with a real
// implementation and an in-memory one; a run holds references to one set.
struct Platform {
  ScreenModel& screen;
  KeyboardDevice& keyboard;
  FileSystem& files;
  OutputDevices& devices;
  Clock& clock;
  Environment& environment;
  ModeledHeap& heap;
};

}  // namespace corvex
