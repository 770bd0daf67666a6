#pragma once

// The reports of a book, after its last file: the cross-reference of every routine of
// every file, named with its unit ("GEO.AREA", "SHAPES.TCIRCLE.AREA"), with the page of
// its body and every line that calls it as file and line; and the flow diagram from the
// program's main block through the calls into the units, each routine's calls shown
// once (a later call of it is one line naming its page).

#include <vector>

#include "book/book_files.h"
#include "book/book_graph.h"
#include "book/contents.h"

namespace corvex {
struct RunContext;
}

namespace corvex::book {

// The pages of the graph's routines: where the first pass found their headings.
std::vector<std::int16_t> RoutinePages(const BookGraph& graph, const std::vector<Chapter>& chapters);

void PrintBookCrossReference(RunContext& ctx, const Book& book, const BookGraph& graph,
                             const std::vector<std::int16_t>& pages);
void PrintBookFlow(RunContext& ctx, const Book& book, const BookGraph& graph, const std::vector<std::int16_t>& pages);

}  // namespace corvex::book
