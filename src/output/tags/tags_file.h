#pragma once

// A tags file for editors, in the extended format that vim, Emacs and the readers of
// universal-ctags take: one line a name, sorted by its bytes, with `kind:`, `line:`,
// `end:`, `scope:` and `signature:` fields, and the `!_TAG_` lines that describe the
// file. Every routine, type and member is tagged under its qualified name
// (`TFPList.Add`) and under its last part (`Add`, with `scope:class:TFPList`); names are
// spelt as at their declaration. What it tags comes from the program model only, so
// nothing in a comment or a string is ever a tag.

#include <string>
#include <string_view>

#include "model/program_model.h"

namespace corvex {

class ByteSink;

struct TagsSettings {
  // The folder the file names are written relative to: the tags file's own, as an
  // editor looks them up. Empty: the names as the model has them.
  std::string relativeTo;
  std::string version;  // the program's, for !_TAG_PROGRAM_VERSION
  // The folder the model's relative file names are relative to (the working folder).
  std::string workingFolder;
};

// The tag kinds, by the names the file uses.
std::string_view RoutineTagKind(const model::Routine& routine);
std::string_view TypeTagKind(model::TypeKind kind);

// Writes the tags of every file of the program to `out`.
void WriteTags(const model::ProgramModel& program, const TagsSettings& settings, ByteSink& out);

// `path` relative to the folder `base`; a relative `path` is taken from the folder
// `working` first. `path` as it is when base is empty, or when it has no relative form.
std::string RelativePath(std::string_view path, std::string_view base, std::string_view working = {});

}  // namespace corvex
