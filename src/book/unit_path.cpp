/*
 * Turns unit names and search-path text into file paths. SplitSearchPath cuts a path list into
 * entries, ExpandPathEntry turns an entry with wildcards into the folders it matches, and
 * UnitFinder looks for a unit in the naming file's folder and then in its own folders in order. An
 * empty folder string stands for the working folder throughout, and is listed as ".".
 */
#include "book/unit_path.h"

#include <fnmatch.h>

#include <algorithm>

namespace corvex::book {
namespace {

// Changes only ASCII letters, whatever the locale; other bytes, such as those of UTF-8 names, stay
// as they are.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return lower;
}

// A folder lists its names and does not open as a file.
bool IsFolder(FileSystem& files, const std::string& path) {
  const std::vector<std::string> names = files.ListNames(path.empty() ? "." : path);
  if (std::find(names.begin(), names.end(), ".") == names.end()) return false;
  int error = 0;
  return files.OpenRead(path, &error) == nullptr;
}

bool IsFile(FileSystem& files, const std::string& path) {
  int error = 0;
  return files.OpenRead(path, &error) != nullptr;
}

}  // namespace

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // Without this case "/a.pas" would give "", which means the working folder.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  // An absolute name ignores the folder.
  if (folder.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
  std::string joined(folder);
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::vector<std::string> ExpandPathEntry(FileSystem& files, const std::string& entry) {
  // Such an entry is returned even if no folder of that name exists. Past this line the entry
  // holds a wildcard, so front() has a character to read.
  if (entry.find_first_of("*?") == std::string::npos) return {entry};
  std::vector<std::string> folders = {entry.front() == '/' ? "/" : ""};
  std::size_t from = entry.front() == '/' ? 1 : 0;
  while (from <= entry.size()) {
    std::size_t to = entry.find('/', from);
    if (to == std::string::npos) to = entry.size();
    const std::string part = entry.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;
    std::vector<std::string> next;
    for (const std::string& folder : folders) {
      if (part.find_first_of("*?") == std::string::npos) {
        next.push_back(JoinPath(folder, part));
        continue;
      }
      std::vector<std::string> names = files.ListNames(folder.empty() ? "." : folder);
      // Sorted because the order of the folders decides which of two units of the same name is
      // found.
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) {
        // FNM_PERIOD keeps "*" from matching names that start with a dot.
        if (name == "." || name == ".." || fnmatch(part.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
        const std::string path = JoinPath(folder, name);
        if (IsFolder(files, path)) next.push_back(path);
      }
    }
    folders = std::move(next);
  }
  return folders;
}

std::vector<std::string> SplitSearchPath(std::string_view text, char separator) {
  std::vector<std::string> entries;
  std::size_t from = 0;
  // At `from == size` one last empty entry is cut and dropped; `to + 1` then ends the loop. "a::b"
  // gives "a" and "b".
  while (from <= text.size()) {
    std::size_t to = text.find(separator, from);
    if (to == std::string_view::npos) to = text.size();
    std::string_view entry = text.substr(from, to - from);
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
    if (!entry.empty()) entries.emplace_back(entry);
    from = to + 1;
  }
  return entries;
}

std::optional<std::string> UnitFinder::FindIn(const std::string& folder, const std::string& lowerName) {
  // A folder is listed only when first asked for, so files added later are not seen. The map
  // changes here without a lock, so threads must not share a finder.
  auto [it, added] = names_.try_emplace(folder);
  if (added) {
    for (const std::string& name : files_.ListNames(folder.empty() ? "." : folder)) {
      // The first spelling met of a lower-case name is kept, as a listing of the folder
      // gives it.
      it->second.try_emplace(LowerCase(name), name);
    }
  }
  // The extension outranks the order of the listing: with both Foo.PAS and foo.pp there, foo.pp is
  // taken.
  for (const char* extension : {".pp", ".pas", ".p"}) {
    const auto found = it->second.find(lowerName + extension);
    if (found != it->second.end()) return JoinPath(folder, found->second);
  }
  return std::nullopt;
}

std::optional<std::string> UnitFinder::Find(std::string_view name, const std::string& namingFolder,
                                            const std::string& inPath) {
  // A given path is final: when neither place has the file, the unit path is not searched.
  if (!inPath.empty()) {
    for (const std::string& path : {JoinPath(namingFolder, inPath), inPath}) {
      if (IsFile(files_, path)) return path;
    }
    return std::nullopt;
  }
  const std::string lowerName = LowerCase(name);
  if (auto found = FindIn(namingFolder, lowerName)) return found;
  for (const std::string& folder : folders_) {
    if (auto found = FindIn(folder, lowerName)) return found;
  }
  return std::nullopt;
}

}  // namespace corvex::book
