/*
 * Gathers the files of a book by growing one list while walking it. Named files, the main files of
 * projects and the files of searched folders go in first. Then each file's head is read in book
 * order, and a unit it uses that is found but not yet listed is appended, so the same loop reaches
 * it later. Files are told apart by their identity on disk and units by upper-case name; both maps
 * hold indices into the list, so its order must not change while the book is gathered.
 */
#include "book/book_files.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <set>

#include "book/lazarus_project.h"
#include "book/unit_path.h"
#include "text/upper_case.h"

namespace corvex::book {
namespace {

// What tells two paths of one file apart: its identity on disk, else the path itself.
std::string FileKey(FileSystem& files, const std::string& path) {
  // Two spellings of one path, or two links to one file, give the same key, so the file is listed
  // once.
  if (const std::optional<FileId> id = files.Identity(path)) {
    return std::to_string(id->device) + ":" + std::to_string(id->inode);
  }
  // The prefix keeps a path spelled "8:15" from matching the key of device 8, inode 15.
  return "path:" + path;
}

// Judges by what follows the last dot: "main.inc.PAS" counts, a name without a dot does not.
bool IsPascalSource(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot + 1);
  for (const char* known : {"pas", "pp", "p", "lpr", "dpr"}) {
    if (::strcasecmp(extension.c_str(), known) == 0) return true;
  }
  return false;
}

void CollectPascalFiles(FileSystem& files, const std::string& folder, std::vector<std::string>& found, int depth) {
  // The folder asked for has depth 0, so folders down to depth 64 are read; the bound ends the
  // descent even where links lead back to a folder above.
  if (depth > 64) return;
  std::vector<std::string> names = files.ListNames(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name.empty() || name.front() == '.') continue;
    const std::string path = JoinPath(folder == "." ? "" : folder, name);
    int error = 0;
    // A name that opens is taken as a file, and one that does not is tried as a folder.
    if (files.OpenRead(path, &error) != nullptr) {
      if (IsPascalSource(name)) found.push_back(path);
    } else {
      CollectPascalFiles(files, path, found, depth + 1);
    }
  }
}

}  // namespace

std::vector<std::string> PascalFilesUnder(FileSystem& files, const std::string& folder) {
  std::vector<std::string> found;
  CollectPascalFiles(files, folder.empty() ? "." : folder, found, 0);
  return found;
}

std::optional<std::string> ReadWholeFile(FileSystem& files, const std::string& path) {
  int error = 0;
  const std::unique_ptr<ByteReader> reader = files.OpenRead(path, &error);
  if (!reader) return std::nullopt;
  std::string bytes;
  for (;;) {
    const std::string_view part = reader->Buffered();
    if (part.empty()) {
      // With nothing buffered, Get gives one byte or a negative value; what is buffered after it
      // is taken whole on the next turn.
      const int c = reader->Get();
      if (c < 0) break;
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    bytes.append(part);
    reader->Skip(part.size());
  }
  // The loop ends alike at the end of the file and at a failure. error() tells them apart, so that
  // a partial text is not returned as the whole.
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
      // An empty folder is written as "." so that it can stand as a path entry.
      if (folder != FolderOf(project->mainFile)) pathEntries.push_back(folder.empty() ? "." : folder);
    }
    pathEntries.insert(pathEntries.end(), project->unitFolders.begin(), project->unitFolders.end());
    book.includeFolders.insert(book.includeFolders.end(), project->includeFolders.begin(),
                               project->includeFolders.end());
  }
  // The projects' folders stand before the request's own in the list the finder gets.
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
  // Gives the index of a file, adding it when new. With three files in the book a new one gets
  // index 3, the size before the append; a file already there keeps the path it was first named
  // by.
  const auto take = [&](const std::string& path) {
    const auto [it, added] = byFile.try_emplace(FileKey(files, path), book.files.size());
    if (added) book.files.push_back(BookFile{path, {}});
    return it->second;
  };
  for (const std::string& folder : request.recursive) {
    for (const std::string& path : PascalFilesUnder(files, folder)) named.push_back(path);
  }
  for (const std::string& path : named) take(path);
  // A tree's units are found among its files first, by the names they give themselves.
  std::vector<std::optional<FileHead>> heads(book.files.size());
  if (!request.recursive.empty()) {
    for (std::size_t i = 0; i < book.files.size(); ++i) {
      if (const std::optional<std::string> text = ReadWholeFile(files, book.files[i].path)) {
        heads[i] = ReadFileHead(*text);
        // When two files give the same unit name, the earlier one in the book keeps it.
        if (heads[i]->kind == model::FileKind::kUnit) byUnit.try_emplace(UpperCase(heads[i]->spelling), i);
      }
    }
  }
  // The files are read in book order; each names the units that follow it.
  for (std::size_t i = 0; i < book.files.size(); ++i) {
    // A copy, because take below may grow book.files and move its elements while this file is
    // still being worked on.
    const std::string path = book.files[i].path;
    FileHead head;
    // heads covers just the files taken before this loop; those the loop adds lie past its end and
    // are read when reached.
    if (i < heads.size() && heads[i]) {
      head = std::move(*heads[i]);
    } else if (const std::optional<std::string> text = ReadWholeFile(files, path)) {
      head = ReadFileHead(*text);
    } else {
      continue;
    }
    if (followUnits || !request.recursive.empty()) {
      const std::string folder = FolderOf(path);
      for (model::UsesEntry& entry : head.uses) {
        // An entry with a path of its own goes to the finder even when its unit is known, since
        // that path may lead to another file.
        if (const auto known = byUnit.find(entry.key); known != byUnit.end() && entry.inPath.empty()) {
          entry.resolved = static_cast<model::FileId>(known->second);
          continue;
        }
        // Without followUnits, a plain name can match only the units already known, and one not
        // among them is counted as missing.
        const std::optional<std::string> found =
            followUnits || !entry.inPath.empty() ? finder.Find(entry.spelling, folder, entry.inPath) : std::nullopt;
        if (found) {
          entry.resolved = static_cast<model::FileId>(take(*found));
          byUnit.try_emplace(entry.key, entry.resolved);
        } else if (missingKeys.insert(entry.key).second) {
          // The set holds a unit named by several files to one entry, in the spelling met first.
          book.missingUnits.push_back(entry.spelling);
        }
      }
    }
    book.files[i].head = std::move(head);
  }
  return book;
}

// Missing units A and B give "2 units not found in the unit path, listed without: A, B".
std::string MissingUnitsLine(const Book& book) {
  if (book.missingUnits.empty()) return {};
  const std::size_t count = book.missingUnits.size();
  std::string line = std::to_string(count) + (count == 1 ? " unit" : " units") +
                     " not found in the unit path, listed without: ";
  for (std::size_t i = 0; i < count; ++i) line += (i == 0 ? "" : ", ") + book.missingUnits[i];
  return line;
}

}  // namespace corvex::book
