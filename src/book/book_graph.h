#pragma once

// Who calls whom across a book, for its reports: every routine body of every file, and
// every call the site's scopes resolve (site_scope.h), with the file and line it stands
// on and the routine (or main block) whose body holds it. The files are read on every core.

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "book/light_reader.h"
#include "book/site_scope.h"
#include "model/program_model.h"

namespace corvex::book {

struct GraphRoutine {
  std::uint32_t file = 0;
  std::string key;       // "TCIRCLE.AREA"
  std::string spelling;  // "TCircle.Area"
  std::uint32_t line = 0;
};

struct GraphCall {
  std::uint32_t file = 0;
  std::uint32_t line = 0;
  std::uint32_t caller = model::kNone;  // a routine, or kNone: the main block of `file`
  std::uint32_t callee = 0;
};

struct BookGraph {
  std::vector<GraphRoutine> routines;  // by file, in the order of their headings
  std::vector<GraphCall> calls;        // by file, in text order
};

// The light reads of the book's files (on every core); `readable[i]` tells which opened.
std::vector<LightFile> ReadLightFiles(FileSystem& files, const Book& book, std::vector<char>& readable);

BookGraph BuildBookGraph(FileSystem& files, const Book& book, const std::vector<LightFile>& light,
                         const SiteScope& scope);

}  // namespace corvex::book
