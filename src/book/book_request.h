#pragma once

// The book a run's command line names: its files, `--units` with the unit path (the
// -Fu and --unit-path folders, then CORVEX_UNIT_PATH's), and for a site `--recursive`.

#include <optional>

#include "book/book_files.h"

namespace corvex {
struct RunContext;
}

namespace corvex::book {

enum class BookFor { kListing, kSite };

// Gathers the book and says on standard error which units were not found. nullopt, with
// the run's exit status in `status` and its message given, when there is nothing to list.
std::optional<Book> GatherCommandLineBook(RunContext& ctx, BookFor purpose, int* status);

}  // namespace corvex::book
