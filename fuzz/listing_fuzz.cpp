// Fuzzes the whole batch run on an in-memory machine.
//
// An input (fuzz_input.h) is five option bytes followed by up to three parts: the
// source file A.PAS, an include file B.INC that the source may name, and a corvex.pdf
// in the current directory. The options choose among the disk file, the screen and
// the printer, the disk file in the printer's bytes, as an HTML page or as PDF, the
// printer given its bytes or PDF, and either dialect. Each input is listed twice, each time on a
// fresh machine; the two runs must end with the same status and the same bytes.
// Crashes, out-of-bounds accesses and undefined behaviour are caught by the
// sanitizers, runs that do not end by libFuzzer's -timeout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "fuzz_input.h"
#include "platform/platform.h"

// fontconfig, which cairo (in the PDF module, never closed) asks for the font of a PDF,
// keeps a few patterns that it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace corvex {
namespace {

using fuzzing::Input;

// Every sink fails with a disk write error past this size, so that a source that
// multiplies its lines (an include named on many lines) ends in bounded time.
constexpr int kOutputLimit = 4 << 20;

class CappedDevices : public MemoryDevices {
 public:
  std::unique_ptr<ByteSink> OpenScreen() override {
    return std::make_unique<MemorySink>(&screenBytes, kOutputLimit);
  }
  std::unique_ptr<ByteSink> OpenPrinter(int* error) override {
    *error = 0;
    return std::make_unique<MemorySink>(&printerBytes, kOutputLimit);
  }
};

struct Outcome {
  int status = 0;
  bool toDisk = false;  // the listing went to the disk file A.LST
  bool diskWritten = false;
  std::string disk, screen, printer;
  std::vector<std::string> errors;
  std::string screenRows;
  bool operator==(const Outcome&) const = default;
};

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "corvex fuzz finding: %s\n", what);
  std::abort();
}

Outcome RunOnce(const Input& input, const CommandLine& line) {
  ScreenModel screen;
  ScriptedKeyboard keys;  // empty: a batch run that waits for a key throws and aborts
  MemoryFileSystem files;
  CappedDevices devices;
  FixedClock clock{CalendarTime{1986, 8, 18, 9, 15, 22}};
  MemoryEnvironment environment;
  ModeledHeap heap(line.heapParagraphs.value_or(ModeledHeap::kDefaultParagraphs));

  files.files["A.PAS"] = input.source;
  files.files["B.INC"] = input.include;
  files.files["LOCK.INC"] = "locked";
  files.unreadable.insert("LOCK.INC");
  files.directories.insert("DIR");
  if (input.hasDefinition) files.files["corvex.pdf"] = input.definition;
  files.failWritesAfter = kOutputLimit;

  RunContext ctx(Platform{screen, keys, files, devices, clock, environment, heap});
  ctx.commandLine = line;
  ctx.interactive = false;

  Outcome outcome;
  outcome.status = RunListing(ctx);
  ctx.page.sink.reset();
  ctx.reader.mainFile.reset();
  ctx.reader.includeFile.reset();
  outcome.toDisk = ctx.options.listToDisk && !ctx.options.listToScreen;
  if (auto it = files.files.find("A.LST"); it != files.files.end()) {
    outcome.diskWritten = true;
    outcome.disk = it->second;
  }
  if (files.pendingOutputs != 0) Finding("a disk file was left begun");
  outcome.screen = devices.screenBytes;
  outcome.printer = devices.printerBytes;
  outcome.errors = devices.errorLines;
  for (int row = 1; row <= ScreenModel::kRows; ++row) outcome.screenRows += screen.RowText(row);
  return outcome;
}

void Check(const Input& input, const Outcome& outcome) {
  const bool shortDefinition = input.hasDefinition && input.definition.size() < 137;
  switch (outcome.status) {
    case 0:
    case 101:
      if (shortDefinition) Finding("a corvex.pdf shorter than 137 bytes was accepted");
      break;
    case 100:
      if (!shortDefinition) Finding("Runtime error 100 without a short corvex.pdf");
      break;
    default:
      Finding("unexpected exit status");
  }
  // A disk file takes the place of A.LST only when the run ends well.
  if (outcome.toDisk && outcome.diskWritten != (outcome.status == 0)) {
    Finding(outcome.status == 0 ? "a good run left no disk file" : "a failed run wrote the disk file");
  }
  // A good run wrote the form it was asked for.
  if (outcome.status == 0 && outcome.toDisk && (input.forms.htmlDisk || input.forms.pdfDisk)) {
    const std::string_view start = input.forms.htmlDisk ? "<!DOCTYPE html>" : "%PDF-";
    if (outcome.disk.compare(0, start.size(), start) != 0) Finding("the disk file is not in the form asked for");
  }
  if (outcome.status == 0 && !outcome.toDisk && !outcome.printer.empty() && input.forms.pdfPrinter &&
      outcome.printer.compare(0, 5, "%PDF-") != 0) {
    Finding("the printer was not given PDF");
  }
  if (outcome.status == 101 && !outcome.toDisk) {
    const std::size_t biggest = std::max(outcome.screen.size(), outcome.printer.size());
    if (biggest < static_cast<std::size_t>(kOutputLimit)) {
      Finding("Runtime error 101 before the output limit");
    }
  }
  if (outcome.status != 0 &&
      (outcome.errors.empty() || outcome.errors.back().rfind("Runtime error ", 0) != 0)) {
    Finding("a failed run did not end with its error line");
  }
  // A good run may warn ("corvex: include file ... not found"), never report an error.
  for (const std::string& line : outcome.errors) {
    if (outcome.status == 0 && line.rfind("corvex: ", 0) != 0) Finding("a good run wrote an error line");
  }
}

}  // namespace
}  // namespace corvex

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvex;
  const Input input = fuzzing::Decode(data, size);
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(input.args, &line, &error)) Finding("the fuzzer built a bad command line");
  const Outcome first = RunOnce(input, line);
  Check(input, first);
  const Outcome second = RunOnce(input, line);
  if (!(first == second)) Finding("a repeated run gave different output");
  return 0;
}
