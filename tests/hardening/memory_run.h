#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace corvex::testing {

// A finished batch run on the in-memory machine.
struct MemoryRun {
  int status = -1;
  std::string listing;  // the bytes of the disk file out.lst
  std::unique_ptr<RunContext> ctx;
};

// Lists `source` as input.pas into the disk file out.lst:
// `corvex --batch <options> -o out.lst input.pas`. A --heap option sizes the world's heap.
MemoryRun ListInMemory(TestWorld& world, const std::string& source,
                       const std::vector<std::string>& options = {});

// The end of every listing that ran to its last step: a form feed, then the
// built-in closing codes.
inline constexpr const char* kEndCodes = "\x1b\x33\x24\x12";

}  // namespace corvex::testing
