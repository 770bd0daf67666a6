// The command line: its parsing with getopt_long (bundled short options, unambiguous
// long prefixes, "--" ending the options) over the table of driver/option_table.h,
// and how the parsed line sets the listing options and the file names.
#include "driver/command_line.h"

#include <getopt.h>

#include "driver/option_table.h"
#include "driver/run_context.h"
#include "ui/command_line_name.h"

namespace corvex {
namespace {

using command_line::ApplyOption;
using command_line::Given;
using command_line::GivenByCode;
using command_line::HasNoForm;
using command_line::kOptionCount;
using command_line::kOptions;
using command_line::LongCode;
using command_line::OptionRow;
using command_line::RefusedOption;
using command_line::Takes;

// fpc's own spellings of the search paths, -FuDIR and -Fu DIR (units), -FiDIR and
// -Fi DIR (include files), as their long options.
std::vector<std::string> FpcStyleOptions(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  words.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    const bool units = word.compare(0, 3, "-Fu") == 0;
    if (!units && word.compare(0, 3, "-Fi") != 0) {
      words.push_back(word);
      continue;
    }
    const std::string option = units ? "--unit-path=" : "--include-path=";
    if (word.size() > 3) {
      words.push_back(option + word.substr(3));
    } else if (i + 1 < args.size()) {
      words.push_back(option + args[++i]);
    } else {
      words.push_back(option);
    }
  }
  return words;
}

// How getopt_long is to read the value of an option's long form.
int LongArgument(Takes takes) {
  switch (takes) {
    case Takes::kValue:
      return required_argument;
    case Takes::kYesNoValue:
    case Takes::kOptional:
      return optional_argument;
    case Takes::kNothing:
    case Takes::kYesNo:
      return no_argument;
  }
  return no_argument;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error) {
  // getopt_long works on a writable argv (it moves the file names behind the options).
  std::vector<std::string> words = FpcStyleOptions(args);
  words.insert(words.begin(), "corvex");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  std::string shortOptions = ":";  // report a missing value as ':'
  std::vector<std::string> negatedNames;
  negatedNames.reserve(kOptionCount);
  std::vector<option> longOptions;
  for (int i = 0; i < kOptionCount; ++i) {
    const OptionRow& row = kOptions[i];
    if (row.shortName != 0) {
      shortOptions.push_back(row.shortName);
      if (row.takes == Takes::kValue) shortOptions.push_back(':');
    }
    longOptions.push_back({row.name, LongArgument(row.takes), nullptr, LongCode(i, false)});
    if (HasNoForm(row.takes)) {
      negatedNames.push_back(std::string("no-") + row.name);
      longOptions.push_back({negatedNames.back().c_str(), no_argument, nullptr, LongCode(i, true)});
    }
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long keeps its place in the C library; 0 starts it afresh.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int result =
        getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (result == -1) break;
    if (result == '?' || result == ':') {
      // A value left out reads as an empty one, which the option refuses by name.
      const std::optional<Given> given = GivenByCode(optopt);
      if (result == ':' && given) {
        ApplyOption(*given, "", line, error);
      } else {
        *error = RefusedOption(optopt, optind > 0 ? argv[optind - 1] : "");
      }
      return false;
    }
    const std::optional<Given> given = GivenByCode(result);
    if (!given) {
      *error = "unknown option";
      return false;
    }
    if (!ApplyOption(*given, optarg != nullptr ? optarg : "", line, error)) return false;
  }
  for (int i = optind; i < argc; ++i) {
    if (!line->file) line->file = argv[i];
    line->files.emplace_back(argv[i]);
  }

  if (!line->recursive.empty() && !line->htmlDir) {
    *error = "--recursive needs --html-dir";
    return false;
  }
  // A range that holds no page would write an empty listing.
  const int start = line->startPage.value_or(1);
  const int end = line->endPage.value_or(9999);
  if (end < start || end < 1) {
    *error = "no page lies between --start-page=" + std::to_string(start) +
             " and --end-page=" + std::to_string(end);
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
  if (line.flowForm) options.flowForm = *line.flowForm;
  if (line.callers) options.callersReport = *line.callers;
  if (line.unused) options.unusedReport = *line.unused;
  if (line.callGraph) options.callGraphFile = *line.callGraph;
  if (line.levelLimit) options.flowLevelLimit = static_cast<std::int16_t>(*line.levelLimit);
  if (line.charsPerInch) options.charsPerInch = SnapCharsPerInch(*line.charsPerInch);
  if (line.startPage) options.startingPage = static_cast<std::int16_t>(*line.startPage);
  if (line.endPage) options.endingPage = static_cast<std::int16_t>(*line.endPage);
  if (line.screen) options.listToScreen = true;
  if (line.output) options.listToDisk = true;
  if (line.html) options.diskFileFormat = OutputFormat::kHtml;
  if (line.pdf) options.diskFileFormat = OutputFormat::kPdf;
  if (line.text) options.diskFileFormat = OutputFormat::kText;
  if (line.printAs) options.printFormat = *line.printAs;
  if (line.paper) options.paper = *line.paper;
  apply(line.landscape, options.landscape);
  apply(line.twoUp, options.twoUp);
  // Files made from what the listing found (tags, the index, the call graph), named
  // with no listing target, are all that is wanted: the listing itself goes nowhere.
  const bool modelFiles = line.tags || line.json || line.gtagsFilter || line.callGraph;
  if (modelFiles && !line.output && !line.screen && !line.print) options.listNowhere = true;
}

// The match is exact, so "PDF" or an empty name gives nullopt, which --print-as reports as an
// error.
std::optional<OutputFormat> PrintFormatNamed(std::string_view name) {
  if (name == "raw") return OutputFormat::kListing;
  if (name == "pdf") return OutputFormat::kPdf;
  return std::nullopt;
}

// The order matters: TakeCommandLineName also derives a disk file name in the options, and the
// name from --output must be set after it to win. Without a file on the line an empty name is
// passed on.
void ApplyCommandLineName(RunContext& ctx, std::size_t cut) {
  const CommandLine& line = ctx.commandLine;
  ctx.options.sourceFileName = TakeCommandLineName(line.file.value_or(std::string()), cut, ctx.options);
  // The disk file is the one --output names, whatever its length: a cut path would
  // name another file, which the listing would then create or empty.
  if (line.output) ctx.options.diskFileName = *line.output;
}

}  // namespace corvex
