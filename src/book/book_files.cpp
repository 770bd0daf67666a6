#include "book/book_files.h"

#include <map>
#include <set>

#include "book/lazarus_project.h"
#include "book/unit_path.h"
#include "text/upper_case.h"

namespace corvex::book {
namespace {

// What tells two paths of one file apart: its identity on disk, else the path itself.
std::string FileKey(FileSystem& files, const std::string& path) {
  if (const std::optional<FileId> id = files.Identity(path)) {
    return std::to_string(id->device) + ":" + std::to_string(id->inode);
  }
  return "path:" + path;
}

}  // namespace

std::optional<std::string> ReadWholeFile(FileSystem& files, const std::string& path) {
  int error = 0;
  const std::unique_ptr<ByteReader> reader = files.OpenRead(path, &error);
  if (!reader) return std::nullopt;
  std::string bytes;
  for (;;) {
    const std::string_view part = reader->Buffered();
    if (part.empty()) {
      const int c = reader->Get();
      if (c < 0) break;
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    bytes.append(part);
    reader->Skip(part.size());
  }
  if (reader->error() != 0) return std::nullopt;
  return bytes;
}

std::optional<Book> GatherBook(FileSystem& files, const BookRequest& request, std::string* error) {
  Book book;
  std::vector<std::string> named;
  std::vector<std::string> pathEntries;
  bool followUnits = request.followUnits;
  for (const std::string& path : request.files) {
    if (!IsLazarusProject(path)) {
      named.push_back(path);
      continue;
    }
    const std::optional<std::string> text = ReadWholeFile(files, path);
    std::string reason = text ? std::string() : files.LastFailure();
    std::optional<LazarusProject> project;
    if (text) project = ReadLazarusProject(*text, FolderOf(path), &reason);
    if (!project) {
      *error = path + ": " + (reason.empty() ? "cannot be read" : reason);
      return std::nullopt;
    }
    // A project is listed with its units, from its main file.
    followUnits = true;
    named.push_back(project->mainFile);
    for (const std::string& file : project->projectFiles) {
      const std::string folder = FolderOf(file);
      if (folder != FolderOf(project->mainFile)) pathEntries.push_back(folder.empty() ? "." : folder);
    }
    pathEntries.insert(pathEntries.end(), project->unitFolders.begin(), project->unitFolders.end());
    book.includeFolders.insert(book.includeFolders.end(), project->includeFolders.begin(),
                               project->includeFolders.end());
  }
  pathEntries.insert(pathEntries.end(), request.unitPath.begin(), request.unitPath.end());
  std::vector<std::string> folders;
  for (const std::string& entry : pathEntries) {
    for (std::string& folder : ExpandPathEntry(files, entry)) folders.push_back(std::move(folder));
  }
  UnitFinder finder(files, std::move(folders));

  std::map<std::string, std::size_t> byFile;  // FileKey -> index in the book
  std::set<std::string> missingKeys;
  // A unit found once is that unit for every file that names it after, as a compiler
  // that has loaded it takes it.
  std::map<std::string, std::size_t> byUnit;
  const auto take = [&](const std::string& path) {
    const auto [it, added] = byFile.try_emplace(FileKey(files, path), book.files.size());
    if (added) book.files.push_back(BookFile{path, {}});
    return it->second;
  };
  for (const std::string& path : named) take(path);
  // The files are read in book order; each names the units that follow it.
  for (std::size_t i = 0; i < book.files.size(); ++i) {
    const std::string path = book.files[i].path;
    const std::optional<std::string> text = ReadWholeFile(files, path);
    if (!text) continue;
    FileHead head = ReadFileHead(*text);
    if (followUnits) {
      const std::string folder = FolderOf(path);
      for (model::UsesEntry& entry : head.uses) {
        if (const auto known = byUnit.find(entry.key); known != byUnit.end() && entry.inPath.empty()) {
          entry.resolved = static_cast<model::FileId>(known->second);
          continue;
        }
        const std::optional<std::string> found = finder.Find(entry.spelling, folder, entry.inPath);
        if (found) {
          entry.resolved = static_cast<model::FileId>(take(*found));
          byUnit.try_emplace(entry.key, entry.resolved);
        } else if (missingKeys.insert(entry.key).second) {
          book.missingUnits.push_back(entry.spelling);
        }
      }
    }
    book.files[i].head = std::move(head);
  }
  return book;
}

std::string MissingUnitsLine(const Book& book) {
  if (book.missingUnits.empty()) return {};
  const std::size_t count = book.missingUnits.size();
  std::string line = std::to_string(count) + (count == 1 ? " unit" : " units") +
                     " not found in the unit path, listed without: ";
  for (std::size_t i = 0; i < count; ++i) line += (i == 0 ? "" : ", ") + book.missingUnits[i];
  return line;
}

}  // namespace corvex::book
