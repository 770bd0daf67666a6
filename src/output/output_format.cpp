// Which form a disk file is written in, and the sink made for each form. The forms'
// renderers are in their own folders (output/html/, output/pdf/, output/text/).
#include "output/output_format.h"

#include <string>

#include "driver/run_context.h"
#include "output/html/html_sink.h"
#include "output/pdf/pdf_listing_sink.h"
#include "output/text/text_sink.h"

namespace corvex {
namespace {

// Just the name's letters A to Z are lowered, so `ending` has to be passed in lower case; a
// capital in it would match nothing.
bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
  // Without this test the subtraction below would wrap around for a name shorter than the ending.
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (std::size_t k = 0; k < ending.size(); ++k) {
    const char c = tail[k] >= 'A' && tail[k] <= 'Z' ? static_cast<char>(tail[k] - 'A' + 'a') : tail[k];
    if (c != ending[k]) return false;
  }
  return true;
}

}  // namespace

OutputFormat DiskFileFormat(OutputFormat asked, std::string_view name) {
  if (asked != OutputFormat::kByName) return asked;
  if (EndsWithInAnyCase(name, ".html") || EndsWithInAnyCase(name, ".htm")) return OutputFormat::kHtml;
  if (EndsWithInAnyCase(name, ".pdf")) return OutputFormat::kPdf;
  if (EndsWithInAnyCase(name, ".txt")) return OutputFormat::kText;
  return OutputFormat::kListing;
}

bool NamesPrinterDefinition(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Equal lengths turn the ending test into a whole-name test: "lists/CORVEX.PDF" matches,
  // "mycorvex.pdf" does not.
  return base.size() == std::string_view(kDefinitionFileName).size() &&
         EndsWithInAnyCase(base, kDefinitionFileName);
}

std::unique_ptr<ByteSink> MakeListingSink(OutputFormat format, std::unique_ptr<ByteSink> destination,
                                          RunContext& ctx) {
  if (!destination) return destination;
  switch (format) {
    case OutputFormat::kHtml:
      ctx.facts.gathering = true;
      return std::make_unique<HtmlSink>(ctx, std::move(destination));
    case OutputFormat::kPdf:
      // The facts give the outline: where the reports begin.
      ctx.facts.gathering = true;
      return std::make_unique<PdfListingSink>(ctx, std::move(destination));
    case OutputFormat::kText:
      // The facts tell where the printer's codes stand.
      ctx.facts.gathering = true;
      return std::make_unique<TextSink>(ctx, std::move(destination), ctx.commandLine.color.value_or(false));
    case OutputFormat::kByName:
    case OutputFormat::kListing:
      break;
  }
  return destination;
}

}  // namespace corvex
