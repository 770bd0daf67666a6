#include "driver/command_line.h"

#include <map>

#include "driver/run_context.h"
#include "ui/command_line_name.h"

namespace corvex {
namespace {

bool ParseNumber(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t* value) {
  if (text.empty() || text.size() > 12) return false;
  std::int64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < low || number > high) return false;
  *value = number;
  return true;
}

const std::map<std::string, std::optional<bool> CommandLine::*>& Switches() {
  static const std::map<std::string, std::optional<bool> CommandLine::*> switches = {
      {"headings", &CommandLine::headings},      {"index-numbers", &CommandLine::indexNumbers},
      {"cross-index", &CommandLine::crossIndex}, {"includes", &CommandLine::includes},
      {"flow", &CommandLine::flow},              {"line-numbers", &CommandLine::lineNumbers},
      {"upper", &CommandLine::upper},            {"hilite", &CommandLine::hilite},
      {"variables", &CommandLine::variables},    {"structure", &CommandLine::structure},
  };
  return switches;
}

struct NumberOption {
  std::optional<int> CommandLine::*field;
  std::int64_t low;
  std::int64_t high;
};

const std::map<std::string, NumberOption>& NumberOptions() {
  static const std::map<std::string, NumberOption> numbers = {
      {"level-limit", {&CommandLine::levelLimit, 0, 99}},
      {"cpi", {&CommandLine::charsPerInch, 0, 32767}},
      {"start-page", {&CommandLine::startPage, 0, 9999}},
      {"end-page", {&CommandLine::endPage, 0, 9999}},
  };
  return numbers;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      if (line->file) {
        *error = "only one file can be listed: '" + arg + "'";
        return false;
      }
      line->file = arg;
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    if (arg == "-b" || arg == "--batch") {
      line->batch = true;
    } else if (arg == "-s" || arg == "--screen") {
      line->screen = true;
    } else if (arg == "-h" || arg == "--help") {
      line->help = true;
    } else if (arg == "-V" || arg == "--version") {
      line->version = true;
    } else if (arg == "-o" || arg.rfind("--output=", 0) == 0 || arg == "--output") {
      std::string value;
      if (arg == "-o" || arg == "--output") {
        if (i + 1 >= args.size()) {
          *error = "option '" + arg + "' needs a file name";
          return false;
        }
        value = args[++i];
      } else {
        value = arg.substr(9);
      }
      if (value.empty()) {
        *error = "option '--output' needs a file name";
        return false;
      }
      line->output = value;
    } else if (arg.rfind("--", 0) == 0) {
      const std::string body = arg.substr(2);
      const std::size_t equals = body.find('=');
      const std::string name = body.substr(0, equals);
      if (equals == std::string::npos) {
        const bool negated = name.rfind("no-", 0) == 0;
        auto it = Switches().find(negated ? name.substr(3) : name);
        if (it != Switches().end()) {
          line->*(it->second) = !negated;
          continue;
        }
      }
      const std::string value = equals == std::string::npos ? std::string() : body.substr(equals + 1);
      if (auto number = NumberOptions().find(name); number != NumberOptions().end()) {
        std::int64_t parsed = 0;
        if (!ParseNumber(value, number->second.low, number->second.high, &parsed)) {
          *error = "option '--" + name + "' needs a number from " +
                   std::to_string(number->second.low) + " to " + std::to_string(number->second.high);
          return false;
        }
        line->*(number->second.field) = static_cast<int>(parsed);
        continue;
      }
      if (name == "heap") {
        std::int64_t parsed = 0;
        if (!ParseNumber(value, 1, 2147483647, &parsed)) {
          *error = "option '--heap' needs a number of paragraphs from 1 to 2147483647";
          return false;
        }
        line->heapParagraphs = parsed;
        continue;
      }
      *error = "unknown option '" + arg + "'";
      return false;
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }
  if (line->batch && !line->file && !line->help && !line->version) {
    *error = "--batch needs the file to list";
    return false;
  }
  return true;
}

void ApplyCommandLineOptions(const CommandLine& line, ListingOptions& options) {
  auto apply = [](const std::optional<bool>& value, bool& option) {
    if (value) option = *value;
  };
  apply(line.headings, options.pageHeadings);
  apply(line.indexNumbers, options.indexNumbers);
  apply(line.crossIndex, options.procedureCrossIndex);
  apply(line.includes, options.listIncludedFiles);
  apply(line.flow, options.showProgramFlow);
  apply(line.lineNumbers, options.numberLines);
  apply(line.upper, options.reservedUpperCase);
  apply(line.hilite, options.hiliteReserved);
  apply(line.variables, options.variableIndex);
  apply(line.structure, options.showStructure);
  if (line.levelLimit) options.flowLevelLimit = static_cast<std::int16_t>(*line.levelLimit);
  if (line.charsPerInch) options.charsPerInch = SnapCharsPerInch(*line.charsPerInch);
  if (line.startPage) options.startingPage = static_cast<std::int16_t>(*line.startPage);
  if (line.endPage) options.endingPage = static_cast<std::int16_t>(*line.endPage);
  if (line.screen) options.listToScreen = true;
  if (line.output) options.listToDisk = true;
}

void ApplyCommandLineName(RunContext& ctx, std::size_t cut) {
  const CommandLine& line = ctx.commandLine;
  ctx.options.sourceFileName = TakeCommandLineName(line.file.value_or(std::string()), cut, ctx.options);
  // The disk file is the one --output names, whatever its length: a cut path would
  // name another file, which the listing would then create or empty.
  if (line.output) ctx.options.diskFileName = *line.output;
}

std::string UsageText() {
  return R"(Usage: corvex [OPTION]... [FILE]
List a Pascal program page by page with line numbers, structure bars, marked
reserved words, expanded include files, page references after calls, and
flow, procedure and variable reports.

Without --batch the options form and menu open on the terminal.

Modes:
  -b, --batch              list FILE at once, without the menu
  -o, --output=FILE        list to the disk file FILE
  -s, --screen             list to standard output (wins over --output)
                           (otherwise the listing goes to the printer command)

Options (each --NAME has a --no-NAME):
      --headings           heading block on every page
      --index-numbers      page references after calls of known routines
      --cross-index        procedure cross-reference after the listing
      --includes           expand include files in place
      --flow               flow diagram of the calls from the main program
      --level-limit=N      deepest level of the flow diagram (0 to 99)
      --line-numbers       global and include line numbers before each line
      --cpi=N              characters per inch: 10, 12 or 17
      --upper              reserved words in upper case
      --hilite             reserved words between the hilite codes
      --variables          variable cross index after the listing
      --structure          structure bars in the left margin
      --start-page=N       first page written (0 to 9999)
      --end-page=N         last page written (0 to 9999)
      --heap=N             memory for the tables, in 16-byte paragraphs
  -h, --help               show this help and exit
  -V, --version            show the version and exit

Environment:
  SOURCE_DATE_EPOCH        seconds since 1970 (UTC) for the date and time on the pages
  CORVEX_PRINTER           shell command that takes a printer listing on its input
                           (default: lp -o raw)
  PATH                     directories searched for corvex.pdf

Exit status: 0 when the listing ran; 2 when FILE was not found; 64 on a usage
error; N after "Runtime error N".
)";
}

}  // namespace corvex
