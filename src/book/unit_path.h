#pragma once

// Where a unit's file is found, as fpc finds it: the folder of the file that names the
// unit, then each folder of the unit path (-Fu, --unit-path, then CORVEX_UNIT_PATH), and
// in each folder `name.pp`, `name.pas`, `name.p` in any letter case. A `uses X in
// 'path'` names the file itself. Each folder's names are read once.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace corvex::book {

// The folder part of a path, "" for a bare name, "/" kept for the root.
std::string FolderOf(std::string_view path);
// `name` in `folder` ("" is the working folder).
std::string JoinPath(std::string_view folder, std::string_view name);

// One unit-path entry as folders: an entry with '*' or '?' in a part names every
// folder whose names match it there (as fpc takes wildcards in -Fu); any other entry
// is itself. Relative entries stay relative.
std::vector<std::string> ExpandPathEntry(FileSystem& files, const std::string& entry);

// The entries of a colon-separated path (CORVEX_UNIT_PATH), empty ones left out.
std::vector<std::string> SplitSearchPath(std::string_view text, char separator = ':');

class UnitFinder {
 public:
  UnitFinder(FileSystem& files, std::vector<std::string> folders) : files_(files), folders_(std::move(folders)) {}

  // The path of the file of unit `name` (as written, dotted names whole) named by a
  // file in `namingFolder`, or nullopt. `inPath` is the path of `uses X in 'path'`,
  // taken from the naming file's folder, then as it stands.
  std::optional<std::string> Find(std::string_view name, const std::string& namingFolder,
                                  const std::string& inPath = {});

  const std::vector<std::string>& folders() const { return folders_; }

 private:
  std::optional<std::string> FindIn(const std::string& folder, const std::string& lowerName);

  FileSystem& files_;
  std::vector<std::string> folders_;
  // Each folder's entries by their lower-case name.
  std::map<std::string, std::map<std::string, std::string>> names_;
};

}  // namespace corvex::book
