/*
 * Writes the tags file and then the JSON index from the program model the run has filled. Both go
 * through one routine, which opens the target, works out the folder for relative names, has the
 * writer fill the sink and commits it. A failed tags file ends the work before the index is begun,
 * while a failed index leaves the committed tags file as it is.
 */
#include "driver/model_outputs.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "driver/run_context.h"
#include "output/json/json_index.h"
#include "output/tags/tags_file.h"
#include "platform/byte_io.h"
#include "version.h"

namespace corvex {
namespace {

std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.string();
}

// The folder that file names in the output are written relative to: the output file's
// own (an editor reads a tags file's names from there), or the working folder for
// standard output.
std::string RelativeFolder(const std::string& target, const std::string& working) {
  if (working.empty() || target == "-") return working;
  // Joining keeps an absolute target as it is and puts a relative one under the working folder:
  // "/work" and "out/tags" give "/work/out".
  return (std::filesystem::path(working) / std::filesystem::path(target)).lexically_normal().parent_path().string();
}

template <typename Write>
int WriteOne(RunContext& ctx, const std::string& target, Write write) {
  int error = 0;
  std::unique_ptr<ByteSink> sink = target == "-" ? ctx.platform.devices.OpenStandardOutput()
                                                 : ctx.platform.files.CreateOutput(target, &error);
  if (!sink) {
    ctx.platform.devices.ErrorLine("corvex: " + target + ": " + ctx.platform.files.LastFailure());
    // Standard output sets no error number, so 1 keeps its failure from passing as success.
    return error != 0 ? error : 1;
  }
  write(*sink, RelativeFolder(target, WorkingFolder()));
  // The writer returns no status, so the outcome is taken from the commit alone.
  error = sink->Commit();
  if (error == io_error::kReaderStopped) return 0;
  if (error != 0) {
    ctx.platform.devices.ErrorLine("corvex: " + (sink->failure().empty() ? target : sink->failure()));
    return error;
  }
  return 0;
}

}  // namespace

bool ModelOutputsWanted(const RunContext& ctx) {
  return ctx.commandLine.tags.has_value() || ctx.commandLine.json.has_value();
}

int WriteModelOutputs(RunContext& ctx) {
  if (!ModelOutputsWanted(ctx)) return 0;
  const model::ProgramModel& program = ctx.model;
  const std::string working = WorkingFolder();
  if (ctx.commandLine.tags) {
    const int status = WriteOne(ctx, *ctx.commandLine.tags, [&](ByteSink& out, const std::string& folder) {
      WriteTags(program, TagsSettings{folder, kVersion, working}, out);
    });
    if (status != 0) return status;
  }
  if (ctx.commandLine.json) {
    return WriteOne(ctx, *ctx.commandLine.json, [&](ByteSink& out, const std::string& folder) {
      WriteJsonIndex(program, JsonIndexSettings{folder, kVersion, working}, out);
    });
  }
  return 0;
}

}  // namespace corvex
