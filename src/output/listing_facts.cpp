// The two facts helpers that need the run context: the sink's offset and a mark at
// it. The records and the notes made into them are in listing_facts.h.
#include "output/listing_facts.h"

#include "driver/run_context.h"

namespace corvex {

std::uint64_t SinkOffset(const RunContext& ctx) { return ctx.page.sink ? ctx.page.sink->written() : 0; }

void MarkListing(RunContext& ctx, MarkKind kind, std::int16_t page, std::int16_t value) {
  if (!ctx.facts.gathering) return;
  NoteMark(ctx.facts, SinkOffset(ctx), kind, page, value);
}

}  // namespace corvex
