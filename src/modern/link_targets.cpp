// The targets of a single modern file's page references (see link_targets.h).
#include "modern/link_targets.h"

#include "driver/run_context.h"
#include "output/listing_facts.h"

namespace corvex {

void TakeFileLinkTargets(RunContext& ctx) {
  ListingFacts& facts = ctx.facts;
  const ModernModel& model = ctx.modern.model;
  if (!facts.gathering || !ctx.dialect.modern || !model.complete || !facts.bookFiles.empty()) return;
  facts.bookTargets.clear();
  facts.bookTargets.reserve(model.headings.size());
  for (const ModernHeading& heading : model.headings) {
    BookTarget target;
    if (heading.routine < model.file.routines.size()) target.name = model.file.routines[heading.routine].key;
    // A line past the 16-bit count has no id of its own to lead to.
    target.line = heading.line <= 32767 ? static_cast<std::int16_t>(heading.line) : 0;
    target.page = static_cast<std::int16_t>(heading.page > 0 && heading.page <= 32767 ? heading.page : 0);
    target.body = heading.body;
    facts.bookTargets.push_back(std::move(target));
  }
  facts.headingRowsAreTargets = true;
}

}  // namespace corvex
