#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/dialect.h"
#include "driver/options.h"
#include "output/output_format.h"

namespace corvex {

struct RunContext;
struct ListingOptions;

// What the command line asked for. Option values are applied after the printer
// definition file, so they win over it.
struct CommandLine {
  bool batch = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> file;
  std::optional<std::string> output;  // -o FILE, or the FILE of --html=FILE or --pdf=FILE
  bool html = false;                  // --html=FILE: the disk file is an HTML page
  bool pdf = false;                   // --pdf=FILE: the disk file is a PDF
  bool text = false;                  // --text[=FILE]: the disk file is text for people
  // --color: bold and underline of a text listing as the terminal's codes; unset for
  // auto, which the run mode settles (on when the text goes to a terminal).
  std::optional<bool> color;
  bool print = false;  // -p, --print: to the printer, also when standard output is no terminal
  bool menu = false;   // --menu: the menu, also with an output named or in a pipe
  // The form of the printer listing (--print-as, or CORVEX_PRINT_AS as the program's
  // start puts it here) and the paper of a PDF.
  std::optional<OutputFormat> printAs;
  std::optional<PaperSize> paper;
  std::optional<bool> landscape, twoUp;  // --landscape, --two-up: the sheets of a PDF
  bool screen = false;
  std::optional<bool> headings, indexNumbers, crossIndex, includes, flow, lineNumbers, upper,
      hilite, variables, structure;
  std::optional<int> levelLimit, charsPerInch, startPage, endPage;
  std::optional<std::int64_t> heapParagraphs;
  std::optional<Dialect> dialect;  // --dialect=classic|modern
  // A book: every FILE in the order given (`file` is the first), --units, and the unit
  // path of -Fu and --unit-path.
  std::vector<std::string> files;
  bool units = false;
  std::vector<std::string> unitPath;
  // Files written beside the listing from what the run found of the program: a tags
  // file (--tags) and a JSON index (--json); "-" is standard output.
  std::optional<std::string> tags, json;
  // --gtags-filter: answer GNU Global's plug-in parser on standard input and output.
  bool gtagsFilter = false;
  std::vector<std::string> includePath;  // -I DIR, --include-path=DIR, in order
  std::optional<FlowForm> flowForm;  // --flow=full|folded
  std::optional<bool> callers, unused;
  std::optional<std::string> callGraph;  // --call-graph=FILE
  std::optional<std::string> htmlDir;    // --html-dir=DIR: the book as an HTML site in DIR
  std::vector<std::string> recursive;    // --recursive=DIR: every Pascal file under DIR
};

// Parses the arguments after the program name. On a usage error returns false and
// sets `error` to a one-line message naming the option.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

// The print format a word names: "raw" or "pdf" (for --print-as and CORVEX_PRINT_AS).
std::optional<OutputFormat> PrintFormatNamed(std::string_view name);

// The usage summary printed by --help.
std::string UsageText();

// Sets the options the command line names.
void ApplyCommandLineOptions(const CommandLine& line, ListingOptions& options);

// Both the menu and a batch run take the command-line name whole: a cut path would
// name another file.
inline constexpr std::size_t kMenuNameCut = std::string::npos;
inline constexpr std::size_t kBatchNameCut = std::string::npos;

// Takes the file to list from the command line (cut at `cut` characters), derives the
// disk file name from it, and lets -o win over that name.
void ApplyCommandLineName(RunContext& ctx, std::size_t cut);

}  // namespace corvex
