#pragma once

// A Lazarus project file (.lpi, XML): its main file, the other files of the project,
// and the unit and include folders of its compiler options. The XML is read by expat.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvex::book {

struct LazarusProject {
  std::string mainFile;                 // relative paths are taken from the project's folder
  std::vector<std::string> projectFiles;  // every unit marked part of the project, main first
  std::vector<std::string> unitFolders;   // OtherUnitFiles, in their order
  std::vector<std::string> includeFolders;  // IncludeFiles
};

// True when the path names a Lazarus project (ends in ".lpi", any case).
bool IsLazarusProject(std::string_view path);

// Reads the project file's XML `text`; `folder` is the project file's folder, which the
// paths it holds are joined to. Entries that hold a macro ("$(LazarusDir)") name no
// folder here and are left out. nullopt, with `error` set, for XML that does not parse
// or a project that names no main file.
std::optional<LazarusProject> ReadLazarusProject(std::string_view text, const std::string& folder,
                                                 std::string* error);

}  // namespace corvex::book
