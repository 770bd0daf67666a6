// The names of a folder matched without regard to case, as an include or unit name
// written in any case finds its file; each folder is read at most once a run.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/files.h"

namespace corvex {

// The folders searched for a name without regard to case, each read at most once a
// run: for each folder, each of its names in upper case with the first name in byte
// order that has that upper case.
struct FolderNames {
  std::map<std::string, std::unordered_map<std::string, std::string>> byFolder;
};

// The path of the entry of `folder` ("" for the working folder, else ending in '/')
// whose name is `name` without regard to case, or nothing. Of several such entries,
// the first in byte order.
std::optional<std::string> MatchNameInFolder(FileSystem& files, FolderNames& folders, const std::string& folder,
                                             const std::string& name);

}  // namespace corvex
