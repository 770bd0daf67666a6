/*
 * Decides whether a modern run reads its source ahead of the listing, sets up the separate context
 * for that reading, and moves the resulting model to the listing's run. The new context copies the
 * settings and is marked fillOnly, so names go into the model while no use is resolved.
 * TakeFirstPass may follow only when that reading has ended, since it empties the first context's
 * model. KeepModernModel comes last, after the listing has added its calls.
 */
#include "modern/first_pass.h"

#include <limits>
#include <utility>

#include "driver/run_context.h"
#include "model/use_resolution.h"

namespace corvex {

bool ModernFirstPassWanted(const RunContext& ctx) {
  const ListingOptions& options = ctx.options;
  const bool wanted = ctx.modelWanted || options.indexNumbers || options.procedureCrossIndex ||
                      options.showProgramFlow;
  return ctx.dialect.modern && wanted && options.sourceFileName != kStandardInputName;
}

std::unique_ptr<RunContext> FirstPassContext(const RunContext& ctx, OutputDevices& quiet) {
  const Platform& services = ctx.platform;
  return FirstPassContext(ctx, Platform{services.screen, services.keyboard, services.files, quiet, services.clock,
                                        services.environment, services.heap});
}

std::unique_ptr<RunContext> FirstPassContext(const RunContext& ctx, const Platform& services) {
  auto first = std::make_unique<RunContext>(services);
  first->interactive = false;
  first->screenShown = false;
  first->dialect = ctx.dialect;
  first->options = ctx.options;
  // The pass reads the whole file, whatever pages are listed: a listed call may name
  // a routine whose body is on a page left out.
  first->options.endingPage = std::numeric_limits<decltype(first->options.endingPage)>::max();
  first->codes = ctx.codes;
  first->stamps = ctx.stamps;
  first->scan = ctx.scan;
  first->reserved = ctx.reserved;
  // What tells the reader which files it may include and where it finds them.
  first->reader.definitionFile = ctx.reader.definitionFile;
  first->reader.diskTarget = ctx.reader.diskTarget;
  first->reader.screenFile = ctx.reader.screenFile;
  first->reader.folders = ctx.reader.folders;
  first->reader.includeSearchPath = ctx.reader.includeSearchPath;
  first->modern.fillOnly = true;
  first->modelWanted = ctx.modelWanted;
  return first;
}

void KeepModernModel(RunContext& ctx) {
  if (!ctx.dialect.modern || !ctx.modelWanted) return;
  // Works on a copy, so the listing's own model stays as it was while the uses are resolved.
  model::FileModel file(ctx.modern.model.file);
  model::ResolveUses(file, ctx.modern.model.namesMet);
  model::Add(ctx.model, std::move(file));
}

void TakeFirstPass(RunContext& ctx, RunContext& first) {
  ModernModel& model = ctx.modern.model;
  model = std::move(first.modern.model);
  // Keeps the second reading from adding each declaration to the model again.
  model.complete = true;
  // The positions go back to the start, because the listing reads the same source from its first
  // line.
  model.nextHeading = 0;
  model.lineNumber = 0;
  model.reading.clear();
  model.readingFrom = nullptr;
}

}  // namespace corvex
