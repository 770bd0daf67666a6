#pragma once

// Which files a book lists: the files named, in the order given, and with `followUnits`
// every unit their `uses` clauses name that the unit path holds, each once, in the order
// first named (the program first; circular uses meet a unit already taken). A Lazarus
// project named as a file stands for its main file, and its unit and include folders
// join the paths.

#include <optional>
#include <string>
#include <vector>

#include "book/uses_reader.h"
#include "platform/files.h"

namespace corvex::book {

struct BookRequest {
  std::vector<std::string> files;     // as named on the command line
  bool followUnits = false;
  std::vector<std::string> unitPath;  // -Fu and --unit-path entries, then CORVEX_UNIT_PATH's
  // Folders whose every Pascal file (.pas, .pp, .p, .lpr, .dpr in any case) is a file of
  // the book, in the order of their paths; their uses name the units among them first.
  std::vector<std::string> recursive;
};

struct BookFile {
  std::string path;
  FileHead head;  // each uses entry's `resolved` is the index of its file in the book
};

struct Book {
  std::vector<BookFile> files;
  std::vector<std::string> missingUnits;    // the units not found, as first written
  std::vector<std::string> includeFolders;  // from a Lazarus project
};

// The whole bytes of a file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(FileSystem& files, const std::string& path);

// Gathers the book. nullopt, with `error` set to a message naming the file, when a
// Lazarus project cannot be read; a source file that cannot be read stays in the book
// (its listing tells it) and names no units.
std::optional<Book> GatherBook(FileSystem& files, const BookRequest& request, std::string* error);

// The Pascal files under `folder`, sorted by path; folders whose names begin with '.'
// are passed over.
std::vector<std::string> PascalFilesUnder(FileSystem& files, const std::string& folder);

// The one line that sums up the units not found, or "" when there are none.
std::string MissingUnitsLine(const Book& book);

}  // namespace corvex::book
