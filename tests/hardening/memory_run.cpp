/*
 * Runs the listing program inside the test process: the source enters the world's file map, the
 * options go through ParseCommandLine, and status, listing and context come back together.
 */
#include "hardening/memory_run.h"

#include <gtest/gtest.h>

#include "driver/run_listing.h"

namespace corvex::testing {

MemoryRun ListInMemory(TestWorld& world, const std::string& source,
                       const std::vector<std::string>& options) {
  world.files.files["input.pas"] = source;
  std::vector<std::string> args{"--batch"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-o", "out.lst", "input.pas"});
  MemoryRun run;
  run.ctx = world.NewRun();
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, &run.ctx->commandLine, &error)) << error;
  if (run.ctx->commandLine.heapParagraphs)
    world.heap = ModeledHeap(*run.ctx->commandLine.heapParagraphs);
  run.status = RunListing(*run.ctx);
  // Looking up with find adds no entry, so a run that never created out.lst leaves the listing
  // empty and the file still absent.
  if (auto it = world.files.files.find("out.lst"); it != world.files.files.end()) {
    run.listing = it->second;
  }
  return run;
}

}  // namespace corvex::testing
