#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "driver/run_mode.h"
#include "driver/source_reader.h"
#include "gtags/filter.h"
#include "platform/fd_write.h"
#include "platform/heap.h"
#include "platform/memory_use.h"
#include "platform/paper.h"
#include "platform/platform.h"
#include "platform/removal_on_signal.h"
#include "platform/terminal_devices.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_session.h"
#include "version.h"

#if defined(__SANITIZE_ADDRESS__)
// A sanitized build checks for leaks at the end; fontconfig, which the PDF module (never
// closed) asks for the fonts of a PDF listing, keeps a few patterns that it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

// The end of a process that could not go on: memory ran out where even the exception
// that tells it found none (no exception is active), or where no handler could take
// it. A file written aside is removed; running out of memory ends with its reason and
// the heap overflow error, as anywhere else, and anything else as the C++ runtime
// would end it.
[[noreturn]] void EndWithoutHandler() {
  corvex::RemoveFilesWrittenAside();
  bool outOfMemory = true;
  if (const std::exception_ptr active = std::current_exception()) {
    try {
      std::rethrow_exception(active);
    } catch (const std::bad_alloc&) {
    } catch (...) {
      outOfMemory = false;
    }
  }
  if (!outOfMemory) std::abort();
  char reason[96] = "corvex: ";
  corvex::OutOfMemoryReason(reason + 8, sizeof reason - 8);
  corvex::WriteAll(STDERR_FILENO, reason);
  corvex::WriteAll(STDERR_FILENO, "\nRuntime error 203\n");
  ::_exit(corvex::kHeapOverflow);
}

// The fixed moment of SOURCE_DATE_EPOCH; a value past the last moment a heading can
// show is taken as unset, with a warning.
std::optional<std::int64_t> SourceDateEpoch(const corvex::Environment& environment) {
  const auto value = environment.Get("SOURCE_DATE_EPOCH");
  if (!value) return std::nullopt;
  bool outOfRange = false;
  const std::optional<std::int64_t> seconds = corvex::ParseEpoch(*value, &outOfRange);
  if (outOfRange) {
    std::fprintf(stderr,
                 "corvex: SOURCE_DATE_EPOCH %s is out of range (0 to %lld); the clock is used\n",
                 value->c_str(), static_cast<long long>(corvex::kLastEpoch));
  }
  return seconds;
}

// The printer command: CORVEX_PRINTER, else none, for the default one, which the
// devices choose by the form the listing goes to the printer in.
std::string PrinterCommand(const corvex::Environment& environment, const corvex::CommandLine&) {
  const auto printer = environment.Get("CORVEX_PRINTER");
  return printer ? *printer : std::string();
}

// The machine's services for a run without the menu: the real environment, clock,
// files and devices, with a screen model that nothing draws and no keyboard.
struct BatchPlatform {
  explicit BatchPlatform(const corvex::CommandLine& line)
      : clock(SourceDateEpoch(environment)),
        devices(PrinterCommand(environment, line)),
        heap(line.heapParagraphs.value_or(corvex::ModeledHeap::kDefaultParagraphs)) {}

  // In the order they are made: the clock and the devices read the environment.
  corvex::ProcessEnvironment environment;
  corvex::SystemClock clock;
  corvex::RealFileSystem files;
  corvex::RealDevices devices;
  corvex::ScreenModel screen;
  corvex::NoKeyboard keyboard;
  corvex::ModeledHeap heap;
  corvex::Platform platform{screen, keyboard, files, devices, clock, environment, heap};
};

// What the command line leaves to the environment: the print format (CORVEX_PRINT_AS)
// and the paper (the locale's: letter where it is 216 mm wide, else A4). False, with a
// message, for a print format it does not know.
bool TakeEnvironmentDefaults(const corvex::Environment& environment, corvex::CommandLine& line,
                             std::string* error) {
  using namespace corvex;
  if (!line.printAs) {
    if (const auto value = environment.Get("CORVEX_PRINT_AS"); value && !value->empty()) {
      line.printAs = PrintFormatNamed(*value);
      if (!line.printAs) {
        *error = "CORVEX_PRINT_AS must be raw or pdf, not '" + *value + "'";
        return false;
      }
    }
  }
  if (!line.paper) {
    const auto paper = LocalePaper();
    line.paper = paper && paper->width == 216 ? PaperSize::kLetter : PaperSize::kA4;
  }
  return true;
}

// The menu and the listing on the terminal the program was started from: standard
// input and output, or the controlling terminal when either of them is redirected. A
// screen listing then follows standard output wherever it goes.
int RunInteractive(const corvex::CommandLine& line) {
  using namespace corvex;
  const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  TerminalChannels terminal{STDIN_FILENO, STDOUT_FILENO};
  if (!inputIsTerminal || !outputIsTerminal) {
    const int controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controlling < 0) {
      std::fputs("corvex: the menu needs a terminal; use --batch\n", stderr);
      return kExitUsage;
    }
    terminal = TerminalChannels{controlling, controlling};
  }
  if (line.file == kStandardInputName && inputIsTerminal) {
    std::fputs("corvex: the menu reads the terminal; '-' lists standard input only when it is "
               "redirected\n",
               stderr);
    return kExitUsage;
  }
  const auto size = TerminalSizeOf(terminal.output);
  if (!size || size->columns < ScreenModel::kColumns || size->rows < TerminalDisplay::kFewestRows) {
    std::fprintf(stderr,
                 "corvex: the menu needs a terminal of at least %d columns and %d rows; this one "
                 "has %d columns and %d rows\n",
                 ScreenModel::kColumns, TerminalDisplay::kFewestRows, size ? size->columns : 0,
                 size ? size->rows : 0);
    return kExitUsage;
  }
  // A closed pipe or printer must show up as a failed write, not end the process; so
  // must a file that reaches the file size limit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  std::string error;
  const int status = RunOnTerminal(
      terminal, outputIsTerminal,
      [&line, outputIsTerminal](const TerminalChannels& channels) {
        ProcessEnvironment environment;
        SystemClock clock(SourceDateEpoch(environment));
        RealFileSystem files;
        ScreenModel screen;
        TerminalDevices devices(PrinterCommand(environment, line), screen, !outputIsTerminal);
        TerminalKeyboard keyboard(channels, screen, [&devices] { devices.FlushScreen(); });
        ModeledHeap heap(line.heapParagraphs.value_or(ModeledHeap::kDefaultParagraphs));

        RunContext ctx(Platform{screen, keyboard, files, devices, clock, environment, heap});
        ctx.commandLine = line;
        ctx.interactive = true;
        ctx.screenListingSeen = outputIsTerminal;
        return RunListing(ctx);
      },
      &error);
  if (status < 0) {
    std::fprintf(stderr, "corvex: %s\n", error.c_str());
    return kExitUsage;
  }
  return status;
}

// GNU Global's plug-in asks for the tags of one file after another on standard input.
int AnswerGtagsPlugin(const corvex::CommandLine& line) {
  using namespace corvex;
  std::signal(SIGPIPE, SIG_IGN);
  BatchPlatform machine(line);
  int error = 0;
  std::unique_ptr<ByteReader> requests = machine.files.OpenStandardInput(&error);
  std::unique_ptr<ByteSink> answers = machine.devices.OpenStandardOutput();
  if (!requests || !answers) return kExitUsage;
  return RunGtagsFilter(machine.platform, line, *requests, *answers);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace corvex;
  std::set_terminate(EndWithoutHandler);
  GiveFreedTableMemoryBack();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, &line, &error)) {
    std::fprintf(stderr, "corvex: %s\nTry 'corvex --help' for more information.\n", error.c_str());
    return kExitUsage;
  }
  if (line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("corvex %s\n", kVersion);
    return 0;
  }
  {
    ProcessEnvironment environment;
    if (!TakeEnvironmentDefaults(environment, line, &error)) {
      std::fprintf(stderr, "corvex: %s\n", error.c_str());
      return kExitUsage;
    }
  }
  if (line.gtagsFilter) return AnswerGtagsPlugin(line);
  if (!ResolveRunMode(line, {::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1}, &error)) {
    std::fprintf(stderr, "corvex: %s\nTry 'corvex --help' for more information.\n", error.c_str());
    return kExitUsage;
  }
  if (!line.batch) return RunInteractive(line);

  // A closed pipe or printer must show up as a failed write, not end the process; so
  // must a file that reaches the file size limit.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  BatchPlatform machine(line);
  RunContext ctx(machine.platform);
  ctx.commandLine = line;
  ctx.interactive = false;
  ctx.screenShown = false;  // nothing draws the screen model of a batch run
  return RunListing(ctx);
}
