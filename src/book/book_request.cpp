#include "book/book_request.h"

#include <string>
#include <utility>

#include "book/unit_path.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"

namespace corvex::book {

std::optional<Book> GatherCommandLineBook(RunContext& ctx, BookFor purpose, int* status) {
  const CommandLine& line = ctx.commandLine;
  // A book's files are read more than once (their pages are laid out before they are
  // listed); standard input can be read once.
  for (const std::string& file : line.files) {
    if (file != kStandardInputName) continue;
    ctx.platform.devices.ErrorLine("corvex: standard input cannot be a file of a book; name the file");
    *status = kExitUsage;
    return std::nullopt;
  }
  BookRequest request;
  request.files = line.files;
  request.followUnits = line.units;
  request.unitPath = line.unitPath;
  if (purpose == BookFor::kSite) request.recursive = line.recursive;
  if (const auto path = ctx.platform.environment.Get("CORVEX_UNIT_PATH")) {
    for (std::string& entry : SplitSearchPath(*path)) request.unitPath.push_back(std::move(entry));
  }
  std::string error;
  std::optional<Book> book = GatherBook(ctx.platform.files, request, &error);
  if (!book) {
    ctx.platform.devices.ErrorLine("corvex: " + error);
    *status = kExitNotFound;
    return std::nullopt;
  }
  if (const std::string missing = MissingUnitsLine(*book); !missing.empty()) {
    ctx.platform.devices.ErrorLine("corvex: " + missing);
  }
  if (book->files.empty()) {
    // A site of folders may find no Pascal file in them; a listing was named none.
    ctx.platform.devices.ErrorLine(purpose == BookFor::kSite ? "corvex: no Pascal file to list"
                                                             : "corvex: no file to list");
    *status = purpose == BookFor::kSite ? kExitNotFound : kExitUsage;
    return std::nullopt;
  }
  return book;
}

}  // namespace corvex::book
