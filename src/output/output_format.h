#pragma once

// The form a listing is written in: the printer's bytes, a page for a browser, or the
// printed pages as PDF. The form of a disk file follows from its name unless one was
// asked for.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/byte_io.h"

namespace corvex {

struct RunContext;

enum class OutputFormat : std::uint8_t {
  kByName,   // chosen by the disk file's name
  kListing,  // the printer's bytes
  kHtml,     // one self-contained HTML page
  kPdf,      // the pages as the printer prints them, as PDF
  kText,     // UTF-8 text for people, without the printer's codes
};

// The paper a PDF listing is laid out on.
enum class PaperSize : std::uint8_t { kA4, kLetter };

// The form a disk file named `name` is written in: `asked`, unless that is kByName;
// then HTML for a name that ends in ".html" or ".htm", PDF for one that ends in ".pdf",
// text for one that ends in ".txt" (in any case), else the listing.
OutputFormat DiskFileFormat(OutputFormat asked, std::string_view name);

// The disk file name that stands for standard output ("-o -").
inline constexpr std::string_view kStandardOutputName = "-";

// True when the file name is the printer definition's ("corvex.pdf", in any case):
// the next run would read a listing written there as its printer definition.
bool NamesPrinterDefinition(std::string_view name);

// The sink the listing is written to when it goes to `destination` in `format`.
// ctx outlives the sink. Sets ctx.facts.gathering when the form needs the facts.
std::unique_ptr<ByteSink> MakeListingSink(OutputFormat format, std::unique_ptr<ByteSink> destination,
                                          RunContext& ctx);

}  // namespace corvex
