#pragma once

// The pages of a book before it is listed, for its contents: each file is listed on
// its own, on every core, into a pass that writes nowhere, as if it began a book on its
// first page; then, in book order, the contents' pages and each file's pages before it
// give every file its first page and every routine its page. What is kept of a file is
// its routines; a pass's tables go with it.

#include <vector>

#include "book/book_files.h"
#include "book/contents.h"

namespace corvex {
struct RunContext;
}

namespace corvex::book {

// The chapters of the book, with the pages the listing of `ctx` (set up for the book,
// before its first page) gives them.
std::vector<Chapter> LayOutBook(RunContext& ctx, const Book& book);

}  // namespace corvex::book
