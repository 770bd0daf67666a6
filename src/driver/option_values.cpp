// What each option sets in the command line, and the checks of its value.
#include <strings.h>

#include <cstdint>
#include <cstring>

#include "driver/option_table.h"
#include "graph/graph_output.h"
#include "ui/command_line_name.h"

namespace corvex::command_line {
namespace {

// Reads a plain decimal number and accepts it only inside the range `low` to `high`, both ends
// included. `*value` is written only on success, so a caller keeps what it had when the text is
// refused.
bool ParseNumber(const char* text, std::int64_t low, std::int64_t high, std::int64_t* value) {
  const std::size_t length = std::strlen(text);
  // Twelve digits give at most 999999999999, so the sum below cannot overflow 64 bits. Leading
  // zeros count toward the twelve.
  if (length == 0 || length > 12) return false;
  std::int64_t number = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    // Only digits pass, so a sign, a blank or a trailing letter refuses the whole text: "+5" and
    // "5x" both fail, while "007" gives 7.
    if (*c < '0' || *c > '9') return false;
    number = number * 10 + (*c - '0');
  }
  if (number < low || number > high) return false;
  *value = number;
  return true;
}

// Shared by the options that hold a small number. The same bounds serve the check and the message,
// so the two cannot disagree. On a refusal `*field` keeps its earlier value.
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

}  // namespace

// Both `given.row` and `value` must be non-null, since they are read without a check; an absent
// value is the empty string. Options are applied one at a time onto the same `line`, so what an
// earlier one set is still there when a later one is looked at.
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
      // Reached with an empty value only by the other three options, because a bare --text has
      // just been given a name.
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
      // Plain -o may be repeated and the last one wins, since none of the flags is set. Any other
      // second naming is refused, even the same option twice. After "-o a", "--pdf=b" finds
      // `output` set and `pdf` true, and the message names '--output' and '--pdf'.
      if (line->output && (html || pdf || text || line->html || line->pdf || line->text)) {
        const std::string first = line->html ? "--html" : line->pdf ? "--pdf" : line->text ? "--text" : "--output";
        const std::string second = html ? "--html" : pdf ? "--pdf" : text ? "--text" : "--output";
        *error = "options '" + first + "' and '" + second + "' both name the output file";
        return false;
      }
      // The name and its three flags change together and only after every check, so the flags
      // describe the file now in `output`, and at most one of them is true.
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
        // Clears the choice instead of storing a third value, which also undoes an earlier always
        // or never.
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
      // Case is ignored here, so "A4" and "Letter" are taken, unlike the words of --color and
      // --flow.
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
      // `given.yes` is false for the --no- form, so with both forms on one command line the later
      // one decides.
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
      // A bare --flow or a --no-flow leaves `flowForm` alone: "--flow=full --flow" still asks for
      // the full form.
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
      // The name's ending chooses the graph's format, so a name without a known one is refused
      // here, before it is stored.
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
      // Takes any pitch in the range as it stands: 15 is stored as 15, and no snapping to 10, 12
      // or 17 happens here.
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
      // Calls ParseNumber directly because its message names the unit, paragraphs. The upper bound
      // has ten digits, within the twelve allowed.
      if (!ParseNumber(value, 1, 2147483647, &parsed)) {
        *error = "option '" + given.spelled + "' needs a number of paragraphs from 1 to 2147483647";
        return false;
      }
      line->heapParagraphs = parsed;
      return true;
    }
    case OptionId::kDialect:
      // The result is stored before it is tested, so a refused word also clears a dialect set
      // earlier.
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
      // Each use adds a folder at the end: "--unit-path=a --unit-path=b" holds a, then b.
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
      // A repeated --html-dir replaces the folder, while each --recursive adds one to a list.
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
  // Every case above returns, so this is reached only by an id that has no case; such an option is
  // accepted and sets nothing.
  return true;
}

}  // namespace corvex::command_line
