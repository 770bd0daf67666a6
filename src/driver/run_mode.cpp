// The run mode and the default destinations; see run_mode.h.
#include "driver/run_mode.h"

#include "driver/command_line.h"
#include "driver/run_context.h"

namespace corvex {

bool ResolveRunMode(CommandLine& line, StandardStreams streams, std::string* error) {
  if (line.help || line.version) return true;
  if (line.menu && line.batch) {
    *error = "options '--batch' and '--menu' exclude each other";
    return false;
  }
  if (line.print && (line.output || line.screen)) {
    *error = std::string("options '--print' and '") + (line.screen ? "--screen" : "--output") +
             "' both name where the listing goes";
    return false;
  }
  // Files made from what the listing found (--tags, --json, --call-graph) are outputs too.
  const bool outputNamed = line.output.has_value() || line.print || line.tags.has_value() ||
                           line.json.has_value() || line.gtagsFilter || line.callGraph.has_value();
  if (!line.menu && (outputNamed || !streams.inputIsTerminal || !streams.outputIsTerminal)) {
    line.batch = true;
  }
  if (!line.batch) return true;
  // Standard output that is no terminal takes the listing, as --screen there does.
  if (!streams.outputIsTerminal && !outputNamed) line.screen = true;
  if (!line.file && !streams.inputIsTerminal) line.file = "-";
  if (!line.color) {
    const bool toStandardOutput =
        line.screen || (line.output && *line.output == kStandardOutputName);
    line.color = toStandardOutput && streams.outputIsTerminal;
  }
  if (!line.file && line.recursive.empty()) {
    *error = "--batch needs the file to list";
    return false;
  }
  return true;
}

void ListScreenAsText(ListingOptions& options) {
  options.listToScreen = false;
  options.listToDisk = true;
  options.diskFileName = std::string(kStandardOutputName);
  options.diskFileFormat = OutputFormat::kText;
}

void ChoosePrintFormat(RunContext& ctx) {
  if (ctx.commandLine.printAs) return;
  ctx.options.printFormat = ctx.reader.definitionFile ? OutputFormat::kListing : OutputFormat::kPdf;
}

}  // namespace corvex
