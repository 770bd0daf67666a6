// The table of options the command line knows, and what the parts of its parser
// share: the lookup of a parsed option, the setting of its value
// (driver/option_values.cpp) and the messages for an option refused
// (driver/option_messages.cpp). Only the command line's own files include it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/command_line.h"

namespace corvex::command_line {

// What each option is; ApplyOption says what it does.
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
  kNothing,     // --NAME
  kYesNo,       // --NAME and --no-NAME
  kValue,       // --NAME=VALUE, --NAME VALUE, -X VALUE, -XVALUE
  kYesNoValue,  // --NAME, --NAME=VALUE and --no-NAME
  kOptional,    // --NAME or --NAME=VALUE
};

// Whether an option that takes this has a --no- form.
constexpr bool HasNoForm(Takes takes) { return takes == Takes::kYesNo || takes == Takes::kYesNoValue; }

struct OptionRow {
  const char* name;  // the long name, without "--"
  char shortName;    // 0 when the option has no short form
  Takes takes;
  OptionId id;
};

// Adding an option is one value of OptionId, one row here and one case in ApplyOption
// (driver/option_values.cpp).
inline constexpr OptionRow kOptions[] = {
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
inline constexpr int kOptionCount = static_cast<int>(sizeof kOptions / sizeof kOptions[0]);

// getopt_long reports a long option by a code above every character: the row's
// index twice, plus one for the --no- form.
inline constexpr int kFirstLongCode = 256;
constexpr int LongCode(int row, bool negated) { return kFirstLongCode + 2 * row + (negated ? 1 : 0); }

// One option as the user wrote it: which row, the --no- form or not, and how it was
// spelled for messages ("-o", "--output").
struct Given {
  const OptionRow* row = nullptr;
  bool yes = true;
  std::string spelled;
};

// The row and spelling of the option getopt_long reports as `code`: a long code, or
// a short option's character.
std::optional<Given> GivenByCode(int code);

// The long options whose names begin with `typed` (the text after "--", before any
// "="), each with its "--".
std::vector<std::string> LongOptionsStartingWith(const std::string& typed);

// Sets what `given` asks for in `line`, with `value` ("" when none was given). On a
// value the option refuses returns false and sets `error` to a message naming it.
bool ApplyOption(const Given& given, const char* value, CommandLine* line, std::string* error);

// The message for an option getopt_long refused: `refused` is the code it gives for
// the option, 0 for a long name it does not know; `word` the argument it read last.
std::string RefusedOption(int refused, const std::string& word);

}  // namespace corvex::command_line
