#pragma once

#include <memory>
#include <string>

#include "driver/run_context.h"
#include "platform/byte_io.h"
#include "support/test_world.h"

namespace corvex::testing {

// A run as it stands when the end-of-listing reports begin: a disk sink held in
// memory, marking and bars switched off, page 3 of the listing part-filled.
struct ReportRun {
  TestWorld world;
  std::unique_ptr<RunContext> run = world.NewRun();
  RunContext& ctx = *run;
  std::string out;

  ReportRun() {
    ctx.page.sink = std::make_unique<MemorySink>(&out);
    ctx.options.listToDisk = true;
    ctx.options.sourceFileName = "demo.pas";
    ctx.options.reservedUpperCase = false;
    ctx.options.hiliteReserved = false;
    ctx.structure.level = 0;
    ctx.stamps.dateStamp = "18 Aug  1986";
    ctx.stamps.timeStamp = " 9:15:22 am";
    ctx.page.pageNumber = 3;
    ctx.page.pageLine = 20;
  }

  std::string Output() {
    ctx.page.sink->Flush();
    return out;
  }
};

inline constexpr const char* kLineEnd = "\r\n";
inline constexpr const char* kPageFeed = "\r\f";

// The number right-aligned in `width` columns.
inline std::string Num(long value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() < static_cast<std::size_t>(width)) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

inline std::string Spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// One line as the line output writes it at level 0 with marking off.
inline std::string Listed(const std::string& text) { return "      " + text + kLineEnd; }

// The six heading lines of a page of demo.pas with the stamps above.
inline std::string HeadingBlock(int page) {
  return Listed("Listing Program for Pascal Programs" + Spaces(10) + Spaces(35) + "Page" +
                Num(page, 4)) +
         Listed("Date : 18 Aug  1986" + Spaces(52) + "Time   9:15:22 am") +
         Listed("Listing File : demo.pas") + Listed("") + Listed("") + Listed("");
}

}  // namespace corvex::testing
