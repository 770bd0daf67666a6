#pragma once

// The program model as a JSON document, for scripts, CI and other programs: its files
// with their units and `uses`, routines, types, declarations, calls and uses. The
// document's shape is versioned (`kJsonIndexVersion`) and described by the JSON Schema
// in docs/corvex-index.schema.json; a change that takes away or renames a member raises
// the version. Written as it is made, with no document tree in memory.

#include <string>

#include "model/program_model.h"

namespace corvex {

class ByteSink;

inline constexpr int kJsonIndexVersion = 1;

struct JsonIndexSettings {
  std::string relativeTo;  // file names relative to this folder (see RelativePath)
  std::string version;     // the program's
  std::string workingFolder;  // what relative file names of the model are relative to
};

void WriteJsonIndex(const model::ProgramModel& program, const JsonIndexSettings& settings, ByteSink& out);

}  // namespace corvex
