/*
 * Matches a name to a folder entry by upper-case form, listing the folder on its first request and
 * answering later ones, misses included, from the kept table.
 */
#include "platform/folder_names.h"

#include <algorithm>
#include <vector>

#include "text/upper_case.h"

namespace corvex {

std::optional<std::string> MatchNameInFolder(FileSystem& files, FolderNames& folders, const std::string& folder,
                                             const std::string& name) {
  auto [names, unread] = folders.byFolder.try_emplace(folder);
  if (unread) {
    std::vector<std::string> listed = files.ListNames(folder.empty() ? "." : folder);
    // Sorted first because try_emplace keeps the earliest entry: of README and readme, README
    // wins.
    std::sort(listed.begin(), listed.end());
    for (std::string& candidate : listed) names->second.try_emplace(UpperCase(candidate), std::move(candidate));
  }
  const auto match = names->second.find(UpperCase(name));
  if (match == names->second.end()) return std::nullopt;
  return folder + match->second;
}

}  // namespace corvex
