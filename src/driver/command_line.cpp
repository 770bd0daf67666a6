// The command line: the table of options, their parsing with getopt_long (bundled
// short options, unambiguous long prefixes, "--" ending the options), the usage
// text, and how the parsed line sets the listing options and the file names.
#include "driver/command_line.h"

#include <getopt.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "driver/run_context.h"
#include "graph/graph_output.h"
#include "ui/command_line_name.h"

namespace corvex {
namespace {

// What each option is; the parser's switch below says what it does.
enum class OptionId {
  kBatch,
  kOutput,
  kHtml,
  kPdf,
  kPrintAs,
  kPaper,
  kLandscape,
  kTwoUp,
  kScreen,
  kHeadings,
  kIndexNumbers,
  kCrossIndex,
  kIncludes,
  kFlow,
  kLevelLimit,
  kLineNumbers,
  kCpi,
  kUpper,
  kHilite,
  kVariables,
  kStructure,
  kStartPage,
  kEndPage,
  kHeap,
  kDialect,
  kUnits,
  kUnitPath,
  kTags,
  kJson,
  kGtagsFilter,
  kIncludePath,
  kCallers,
  kUnused,
  kCallGraph,
  kHtmlDir,
  kRecursive,
  kText,
  kColor,
  kPrint,
  kMenu,
  kHelp,
  kVersion,
};

enum class Takes {
  kNothing,  // --NAME
  kYesNo,    // --NAME and --no-NAME
  kValue,    // --NAME=VALUE, --NAME VALUE, -X VALUE, -XVALUE
  kYesNoValue,  // --NAME, --NAME=VALUE and --no-NAME
  kOptional, // --NAME or --NAME=VALUE
};

struct OptionRow {
  const char* name;  // the long name, without "--"
  char shortName;    // 0 when the option has no short form
  Takes takes;
  OptionId id;
};

// Adding an option is one row here and one case in ApplyOption.
constexpr OptionRow kOptions[] = {
    {"batch", 'b', Takes::kNothing, OptionId::kBatch},
    {"output", 'o', Takes::kValue, OptionId::kOutput},
    {"html", 0, Takes::kValue, OptionId::kHtml},
    {"pdf", 0, Takes::kValue, OptionId::kPdf},
    {"print-as", 0, Takes::kValue, OptionId::kPrintAs},
    {"paper", 0, Takes::kValue, OptionId::kPaper},
    {"landscape", 0, Takes::kYesNo, OptionId::kLandscape},
    {"two-up", 0, Takes::kYesNo, OptionId::kTwoUp},
    {"screen", 's', Takes::kNothing, OptionId::kScreen},
    {"headings", 0, Takes::kYesNo, OptionId::kHeadings},
    {"index-numbers", 0, Takes::kYesNo, OptionId::kIndexNumbers},
    {"cross-index", 0, Takes::kYesNo, OptionId::kCrossIndex},
    {"includes", 0, Takes::kYesNo, OptionId::kIncludes},
    {"flow", 0, Takes::kYesNoValue, OptionId::kFlow},
    {"level-limit", 0, Takes::kValue, OptionId::kLevelLimit},
    {"line-numbers", 0, Takes::kYesNo, OptionId::kLineNumbers},
    {"cpi", 0, Takes::kValue, OptionId::kCpi},
    {"upper", 0, Takes::kYesNo, OptionId::kUpper},
    {"hilite", 0, Takes::kYesNo, OptionId::kHilite},
    {"variables", 0, Takes::kYesNo, OptionId::kVariables},
    {"structure", 0, Takes::kYesNo, OptionId::kStructure},
    {"start-page", 0, Takes::kValue, OptionId::kStartPage},
    {"end-page", 0, Takes::kValue, OptionId::kEndPage},
    {"heap", 0, Takes::kValue, OptionId::kHeap},
    {"dialect", 0, Takes::kValue, OptionId::kDialect},
    {"units", 'u', Takes::kNothing, OptionId::kUnits},
    {"unit-path", 0, Takes::kValue, OptionId::kUnitPath},
    {"tags", 0, Takes::kValue, OptionId::kTags},
    {"json", 0, Takes::kValue, OptionId::kJson},
    {"gtags-filter", 0, Takes::kNothing, OptionId::kGtagsFilter},
    {"include-path", 'I', Takes::kValue, OptionId::kIncludePath},
    {"callers", 0, Takes::kYesNo, OptionId::kCallers},
    {"unused", 0, Takes::kYesNo, OptionId::kUnused},
    {"call-graph", 0, Takes::kValue, OptionId::kCallGraph},
    {"html-dir", 0, Takes::kValue, OptionId::kHtmlDir},
    {"recursive", 0, Takes::kValue, OptionId::kRecursive},
    {"text", 0, Takes::kOptional, OptionId::kText},
    {"color", 0, Takes::kValue, OptionId::kColor},
    {"print", 'p', Takes::kNothing, OptionId::kPrint},
    {"menu", 0, Takes::kNothing, OptionId::kMenu},
    {"help", 'h', Takes::kNothing, OptionId::kHelp},
    {"version", 'V', Takes::kNothing, OptionId::kVersion},
};
constexpr int kOptionCount = static_cast<int>(sizeof kOptions / sizeof kOptions[0]);

// getopt_long reports a long option by a code above every character: the row's
// index twice, plus one for the --no- form.
constexpr int kFirstLongCode = 256;
int LongCode(int row, bool negated) { return kFirstLongCode + 2 * row + (negated ? 1 : 0); }

// One option as the user wrote it: which row, the --no- form or not, and how it was
// spelled for messages ("-o", "--output").
struct Given {
  const OptionRow* row = nullptr;
  bool yes = true;
  std::string spelled;
};

std::optional<Given> GivenByCode(int code) {
  Given given;
  if (code >= kFirstLongCode && code < LongCode(kOptionCount, false)) {
    const int row = (code - kFirstLongCode) / 2;
    given.row = &kOptions[row];
    given.yes = (code - kFirstLongCode) % 2 == 0;
    given.spelled = std::string(given.yes ? "--" : "--no-") + given.row->name;
    return given;
  }
  for (const OptionRow& row : kOptions) {
    if (row.shortName != 0 && row.shortName == code) {
      given.row = &row;
      given.spelled = std::string("-") + row.shortName;
      return given;
    }
  }
  return std::nullopt;
}

bool ParseNumber(const char* text, std::int64_t low, std::int64_t high, std::int64_t* value) {
  const std::size_t length = std::strlen(text);
  if (length == 0 || length > 12) return false;
  std::int64_t number = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    number = number * 10 + (*c - '0');
  }
  if (number < low || number > high) return false;
  *value = number;
  return true;
}

bool TakeNumber(const Given& given, const char* value, std::int64_t low, std::int64_t high,
                std::optional<int>* field, std::string* error) {
  std::int64_t parsed = 0;
  if (!ParseNumber(value, low, high, &parsed)) {
    *error = "option '" + given.spelled + "' needs a number from " + std::to_string(low) +
             " to " + std::to_string(high);
    return false;
  }
  *field = static_cast<int>(parsed);
  return true;
}

bool ApplyOption(const Given& given, const char* value, CommandLine* line, std::string* error) {
  switch (given.row->id) {
    case OptionId::kBatch:
      line->batch = true;
      return true;
    case OptionId::kText:
    case OptionId::kOutput:
    case OptionId::kHtml:
    case OptionId::kPdf: {
      // --text alone is text on standard output.
      if (given.row->id == OptionId::kText && *value == '\0') value = kStandardOutputName.data();
      if (*value == '\0') {
        *error = "option '" + given.spelled + "' needs a file name";
        return false;
      }
      if (NamesPrinterDefinition(value)) {
        *error = "option '" + given.spelled + "' names " + value +
                 ", the printer definition file, which the next run would read";
        return false;
      }
      // --html=FILE and --pdf=FILE are the disk file FILE in that form: each of them
      // and -o name one file.
      const bool html = given.row->id == OptionId::kHtml;
      const bool pdf = given.row->id == OptionId::kPdf;
      const bool text = given.row->id == OptionId::kText;
      if (line->output && (html || pdf || text || line->html || line->pdf || line->text)) {
        const std::string first = line->html ? "--html" : line->pdf ? "--pdf" : line->text ? "--text" : "--output";
        const std::string second = html ? "--html" : pdf ? "--pdf" : text ? "--text" : "--output";
        *error = "options '" + first + "' and '" + second + "' both name the output file";
        return false;
      }
      line->output = value;
      line->html = html;
      line->pdf = pdf;
      line->text = text;
      return true;
    }
    case OptionId::kColor:
      if (std::strcmp(value, "always") == 0) {
        line->color = true;
      } else if (std::strcmp(value, "never") == 0) {
        line->color = false;
      } else if (std::strcmp(value, "auto") == 0) {
        line->color.reset();
      } else {
        *error = "option '" + given.spelled + "' needs always, never or auto";
        return false;
      }
      return true;
    case OptionId::kPrint:
      line->print = true;
      return true;
    case OptionId::kMenu:
      line->menu = true;
      return true;
    case OptionId::kPrintAs: {
      const std::optional<OutputFormat> format = PrintFormatNamed(value);
      if (!format) {
        *error = "option '" + given.spelled + "' needs raw or pdf";
        return false;
      }
      line->printAs = format;
      return true;
    }
    case OptionId::kPaper:
      if (::strcasecmp(value, "a4") == 0) {
        line->paper = PaperSize::kA4;
      } else if (::strcasecmp(value, "letter") == 0) {
        line->paper = PaperSize::kLetter;
      } else {
        *error = "option '" + given.spelled + "' needs a4 or letter";
        return false;
      }
      return true;
    case OptionId::kLandscape:
      line->landscape = given.yes;
      return true;
    case OptionId::kTwoUp:
      line->twoUp = given.yes;
      return true;
    case OptionId::kScreen:
      line->screen = true;
      return true;
    case OptionId::kTags:
    case OptionId::kJson:
      if (*value == '\0') {
        *error = "option '" + given.spelled + "' needs a file name";
        return false;
      }
      (given.row->id == OptionId::kTags ? line->tags : line->json) = value;
      line->batch = true;  // a file asked for is made at once, as -o makes one
      return true;
    case OptionId::kGtagsFilter:
      line->gtagsFilter = true;
      return true;
    case OptionId::kHeadings:
      line->headings = given.yes;
      return true;
    case OptionId::kIndexNumbers:
      line->indexNumbers = given.yes;
      return true;
    case OptionId::kCrossIndex:
      line->crossIndex = given.yes;
      return true;
    case OptionId::kIncludes:
      line->includes = given.yes;
      return true;
    case OptionId::kFlow:
      line->flow = given.yes;
      if (*value == '\0') return true;
      if (std::strcmp(value, "full") == 0) {
        line->flowForm = FlowForm::kFull;
      } else if (std::strcmp(value, "folded") == 0) {
        line->flowForm = FlowForm::kFolded;
      } else {
        *error = "option '" + given.spelled + "' needs full or folded";
        return false;
      }
      return true;
    case OptionId::kCallers:
      line->callers = given.yes;
      return true;
    case OptionId::kUnused:
      line->unused = given.yes;
      return true;
    case OptionId::kCallGraph:
      if (*value == '\0') {
        *error = "option '" + given.spelled + "' needs a file name";
        return false;
      }
      if (!GraphFormatOf(value)) {
        *error = "option '" + given.spelled + "' needs a file name ending in .svg, .png, .pdf, .dot or .gv";
        return false;
      }
      line->callGraph = value;
      return true;
    case OptionId::kLevelLimit:
      return TakeNumber(given, value, 0, 99, &line->levelLimit, error);
    case OptionId::kLineNumbers:
      line->lineNumbers = given.yes;
      return true;
    case OptionId::kCpi:
      return TakeNumber(given, value, 0, 32767, &line->charsPerInch, error);
    case OptionId::kUpper:
      line->upper = given.yes;
      return true;
    case OptionId::kHilite:
      line->hilite = given.yes;
      return true;
    case OptionId::kVariables:
      line->variables = given.yes;
      return true;
    case OptionId::kStructure:
      line->structure = given.yes;
      return true;
    case OptionId::kStartPage:
      return TakeNumber(given, value, 0, 9999, &line->startPage, error);
    case OptionId::kEndPage:
      return TakeNumber(given, value, 0, 9999, &line->endPage, error);
    case OptionId::kHeap: {
      std::int64_t parsed = 0;
      if (!ParseNumber(value, 1, 2147483647, &parsed)) {
        *error = "option '" + given.spelled + "' needs a number of paragraphs from 1 to 2147483647";
        return false;
      }
      line->heapParagraphs = parsed;
      return true;
    }
    case OptionId::kDialect:
      line->dialect = ParseDialect(value);
      if (!line->dialect) {
        *error = "option '" + given.spelled + "' needs classic or modern";
        return false;
      }
      return true;
    case OptionId::kUnits:
      line->units = true;
      return true;
    case OptionId::kUnitPath:
      if (*value == '\0') {
        *error = "option '" + given.spelled + "' needs a folder";
        return false;
      }
      line->unitPath.emplace_back(value);
      return true;
    case OptionId::kIncludePath:
      if (*value == '\0') {
        *error = "option '" + given.spelled + "' needs a folder";
        return false;
      }
      line->includePath.emplace_back(value);
      return true;
    case OptionId::kHtmlDir:
    case OptionId::kRecursive:
      if (*value == '\0') {
        *error = "option '" + given.spelled + "' needs a folder";
        return false;
      }
      if (given.row->id == OptionId::kHtmlDir) {
        line->htmlDir = value;
      } else {
        line->recursive.emplace_back(value);
      }
      return true;
    case OptionId::kHelp:
      line->help = true;
      return true;
    case OptionId::kVersion:
      line->version = true;
      return true;
  }
  return true;
}

// The long options whose names begin with `typed` (the text after "--", before any "=").
std::vector<std::string> LongOptionsStartingWith(const std::string& typed) {
  std::vector<std::string> names;
  for (const OptionRow& row : kOptions) {
    for (const bool negated : {false, true}) {
      if (negated && row.takes != Takes::kYesNo && row.takes != Takes::kYesNoValue) continue;
      const std::string name = std::string(negated ? "no-" : "") + row.name;
      if (name.compare(0, typed.size(), typed) == 0) names.push_back("--" + name);
    }
  }
  return names;
}

// The number of one-character edits (insertions, deletions, changes) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The long option nearest to `typed` (with its "--"), when it is near enough to be
// what was meant: at most half of its letters changed.
std::string NearestLongOption(const std::string& typed) {
  std::string best;
  std::size_t bestDistance = std::string::npos;
  for (const std::string& name : LongOptionsStartingWith("")) {
    const std::size_t distance = EditDistance(typed, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  const std::size_t allowed = std::max<std::size_t>(1, (best.size() - 2) / 2);
  return bestDistance <= allowed ? best : std::string();
}

// The message for an option getopt_long refused: `refused` is the code it gives for
// the option, 0 for a long name it does not know; `word` the argument it read last.
std::string RefusedOption(int refused, const std::string& word) {
  if (refused >= kFirstLongCode) {
    if (const std::optional<Given> given = GivenByCode(refused)) {
      return "option '" + given->spelled + "' takes no value";
    }
  }
  if (refused > 0 && refused < kFirstLongCode) {
    return "unknown option '-" + std::string(1, static_cast<char>(refused)) + "'";
  }
  const std::string typed = word.substr(0, word.find('='));
  const std::vector<std::string> candidates =
      typed.size() > 2 ? LongOptionsStartingWith(typed.substr(2)) : std::vector<std::string>();
  if (candidates.size() > 1) {
    std::string message = "option '" + typed + "' is ambiguous; it may be";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      message += (i == 0 ? " " : i + 1 == candidates.size() ? " or " : ", ") + candidates[i];
    }
    return message;
  }
  const std::string nearest = typed.rfind("--", 0) == 0 ? NearestLongOption(typed) : std::string();
  if (!nearest.empty()) return "unknown option '" + typed + "'; did you mean '" + nearest + "'?";
  return "unknown option '" + typed + "'";
}

// fpc's own spellings of the search paths, -FuDIR and -Fu DIR, as their long options.
std::vector<std::string> FpcStyleOptions(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  words.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (word.compare(0, 3, "-Fu") != 0) {
      words.push_back(word);
    } else if (word.size() > 3) {
      words.push_back("--unit-path=" + word.substr(3));
    } else if (i + 1 < args.size()) {
      words.push_back("--unit-path=" + args[++i]);
    } else {
      words.push_back("--unit-path=");
    }
  }
  return words;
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
    const int hasArgument = row.takes == Takes::kValue                                      ? required_argument
                            : row.takes == Takes::kYesNoValue || row.takes == Takes::kOptional ? optional_argument
                                                                                             : no_argument;
    if (row.shortName != 0) {
      shortOptions.push_back(row.shortName);
      if (row.takes == Takes::kValue) shortOptions.push_back(':');
    }
    longOptions.push_back({row.name, hasArgument, nullptr, LongCode(i, false)});
    if (row.takes == Takes::kYesNo || row.takes == Takes::kYesNoValue) {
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
  // Files made from what the listing found, named with no listing target, are all
  // that is wanted: the listing itself goes nowhere.
  const bool modelFiles = line.tags || line.json || line.gtagsFilter;
  if (modelFiles && !line.output && !line.screen) options.listNowhere = true;
}

std::optional<OutputFormat> PrintFormatNamed(std::string_view name) {
  if (name == "raw") return OutputFormat::kListing;
  if (name == "pdf") return OutputFormat::kPdf;
  return std::nullopt;
}

void ApplyCommandLineName(RunContext& ctx, std::size_t cut) {
  const CommandLine& line = ctx.commandLine;
  ctx.options.sourceFileName = TakeCommandLineName(line.file.value_or(std::string()), cut, ctx.options);
  // The disk file is the one --output names, whatever its length: a cut path would
  // name another file, which the listing would then create or empty.
  if (line.output) ctx.options.diskFileName = *line.output;
}

}  // namespace corvex
