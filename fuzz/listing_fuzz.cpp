// Fuzzes the whole batch run on an in-memory machine.
//
// An input is five option bytes followed by up to three parts split by kSeparator:
// the source file A.PAS, an include file B.INC that the source may name, and a
// corvex.pdf in the current directory. Each input is listed twice, each time on a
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
#include "platform/platform.h"

namespace corvex {
namespace {

constexpr std::string_view kSeparator = "\n@@@@\n";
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

struct Input {
  std::vector<std::string> args;
  std::string source;
  std::string include;
  bool hasDefinition = false;
  std::string definition;
};

Input Decode(const std::uint8_t* data, std::size_t size) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) bits |= (i < size ? std::uint32_t{data[i]} : 0u) << (8 * i);
  // The fifth byte: its lowest bit chooses the modern dialect.
  const bool modern = size > 4 && (data[4] & 1u) != 0;
  const std::string_view rest =
      size > 5 ? std::string_view(reinterpret_cast<const char*>(data) + 5, size - 5) : "";

  Input input;
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (parts.size() < 2) {
    const std::size_t at = rest.find(kSeparator, from);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(from, at - from));
    from = at + kSeparator.size();
  }
  parts.push_back(rest.substr(from));
  input.source = parts[0];
  if (parts.size() > 1) input.include = parts[1];
  if (parts.size() > 2) {
    input.hasDefinition = true;
    input.definition = parts[2];
  }

  // Two bits for each of the ten switches: not given, --X, --no-X, not given.
  static const char* const kSwitches[] = {"headings",  "index-numbers", "cross-index", "includes",
                                          "flow",      "line-numbers",  "upper",       "hilite",
                                          "variables", "structure"};
  std::vector<std::string>& args = input.args;
  args.push_back("--batch");
  for (int i = 0; i < 10; ++i) {
    const unsigned choice = (bits >> (2 * i)) & 3u;
    if (choice == 1) args.push_back(std::string("--") + kSwitches[i]);
    if (choice == 2) args.push_back(std::string("--no-") + kSwitches[i]);
  }
  switch ((bits >> 20) & 3u) {
    case 0:
      args.insert(args.end(), {"-o", "A.LST"});
      break;
    case 1:
      args.push_back("--screen");
      break;
    case 2:
      break;  // the printer
    case 3:
      args.insert(args.end(), {"-o", "A.LST", "--screen"});
      break;
  }
  static const char* const kPitches[] = {nullptr, "--cpi=10", "--cpi=12", "--cpi=17"};
  if (const char* pitch = kPitches[(bits >> 22) & 3u]) args.push_back(pitch);
  static const char* const kHeaps[] = {nullptr,       "--heap=1",     "--heap=801",   "--heap=1100",
                                       "--heap=3000", "--heap=65536", "--heap=70000", nullptr};
  if (const char* heap = kHeaps[(bits >> 24) & 7u]) args.push_back(heap);
  switch ((bits >> 27) & 3u) {
    case 1:
      args.push_back("--start-page=2");
      break;
    case 2:
      args.push_back("--end-page=1");
      break;
    case 3:
      args.insert(args.end(), {"--start-page=2", "--end-page=3"});
      break;
    default:
      break;
  }
  static const char* const kLevels[] = {
      nullptr,           "--level-limit=0",  "--level-limit=1",  "--level-limit=2",
      "--level-limit=5", "--level-limit=50", "--level-limit=51", "--level-limit=99"};
  if (const char* level = kLevels[(bits >> 29) & 7u]) args.push_back(level);
  // Named either way: a classic run that names no dialect may give a note on its source.
  args.push_back(modern ? "--dialect=modern" : "--dialect=classic");
  args.push_back("A.PAS");
  return input;
}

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
  const Input input = Decode(data, size);
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(input.args, &line, &error)) Finding("the fuzzer built a bad command line");
  const Outcome first = RunOnce(input, line);
  Check(input, first);
  const Outcome second = RunOnce(input, line);
  if (!(first == second)) Finding("a repeated run gave different output");
  return 0;
}
