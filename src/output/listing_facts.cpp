// The facts helpers that are not one-line notes: the sink's offset, a mark at it, and
// the dropping of what the sink has written. The records and the notes made into them
// are in listing_facts.h.
#include "output/listing_facts.h"

#include "driver/run_context.h"

namespace corvex {

std::uint64_t SinkOffset(const RunContext& ctx) { return ctx.page.sink ? ctx.page.sink->written() : 0; }

void DropWrittenFacts(ListingFacts& facts, std::size_t markCount, std::size_t linkCount) {
  markCount = std::min(markCount, facts.marks.size());
  linkCount = std::min(linkCount, facts.links.size());
  // The references before the first source line kept belong to the dropped lines.
  std::size_t references = facts.references.size();
  for (std::size_t k = markCount; k < facts.marks.size(); ++k) {
    if (facts.marks[k].kind == MarkKind::kSource) {
      references = std::min<std::size_t>(facts.marks[k].firstReference, references);
      break;
    }
  }
  facts.marks.erase(facts.marks.begin(), facts.marks.begin() + static_cast<std::ptrdiff_t>(markCount));
  facts.links.erase(facts.links.begin(), facts.links.begin() + static_cast<std::ptrdiff_t>(linkCount));
  facts.references.erase(facts.references.begin(),
                         facts.references.begin() + static_cast<std::ptrdiff_t>(references));
  for (ListingMark& mark : facts.marks) {
    if (mark.kind == MarkKind::kSource) mark.firstReference -= static_cast<std::uint32_t>(references);
  }
}

void MarkListing(RunContext& ctx, MarkKind kind, std::int16_t page, std::int16_t value) {
  if (!ctx.facts.gathering) return;
  NoteMark(ctx.facts, SinkOffset(ctx), kind, page, value);
}

}  // namespace corvex
