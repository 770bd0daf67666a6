#pragma once

// The uses of declared names in a file's model, found from the names as the analysis
// met them: each name is taken, as Pascal's scopes take it, to the declaration it
// names from where it stands: a parameter or local of the routine it stands in or of
// one around it, a field or property of the routine's class or of a class it derives
// from, then a name declared at the level of the file. A name that none of them
// declares (a standard identifier, a name of another unit) is no use.

#include <string>
#include <vector>

#include "model/program_model.h"

namespace corvex::model {

// A name as it stands in the program text, with the routine whose text holds it.
struct NameMet {
  std::string key;  // upper case
  Place place;
  Page page = 0;
  RoutineId routine = kNone;  // kNone: a main block or a declaration part outside routines
};

// Appends to `file.uses` the use each name met is, in the order they were met.
void ResolveUses(FileModel& file, const std::vector<NameMet>& names);

}  // namespace corvex::model
