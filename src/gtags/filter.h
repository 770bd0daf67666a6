#pragma once

// The program side of GNU Global's Pascal plug-in (src/gtags_plugin/): `corvex
// --gtags-filter` reads file names, one a line, and answers each with the file's
// definitions and references, as the modern dialect's listing reads them: names in
// comments and strings are neither. A definition is spelt as declared; a reference is
// spelt as the definition of its name (found in any Pascal file under the working
// folder, the tree gtags indexes), so that Global, which compares names by their case,
// finds every call of `InternalError` however it is written.
//
// An answer is a line a tag: "D" or "R", the line number, the tag, a tab and the
// source line; then a line holding ".".

#include <string>
#include <string_view>
#include <vector>

namespace corvex {

struct Platform;
struct CommandLine;
class ByteReader;
class ByteSink;

struct GtagsTag {
  bool definition = false;
  std::uint32_t line = 0;
  std::string tag;
};

// True for the file names the plug-in is given Pascal files by: .pas .pp .p .inc .lpr
// .dpr, in any case.
bool IsPascalFileName(std::string_view name);

// Answers every request of `requests` until its end. Returns the exit status.
int RunGtagsFilter(Platform& platform, const CommandLine& line, ByteReader& requests, ByteSink& answers);

}  // namespace corvex
