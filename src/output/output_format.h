#pragma once

// The form a listing is written in: the printer's bytes, or a page for a browser.
// The form of a disk file follows from its name unless one was asked for.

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
};

// The form a disk file named `name` is written in: `asked`, unless that is kByName;
// then HTML for a name that ends in ".html" or ".htm" (in any case), else the listing.
OutputFormat DiskFileFormat(OutputFormat asked, std::string_view name);

// The sink the listing is written to when it goes to `destination` in `format`.
// ctx outlives the sink. Sets ctx.facts.gathering when the form needs the facts.
std::unique_ptr<ByteSink> MakeListingSink(OutputFormat format, std::unique_ptr<ByteSink> destination,
                                          RunContext& ctx);

}  // namespace corvex
