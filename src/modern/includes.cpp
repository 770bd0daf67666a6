// The modern dialect's include files (see includes.h).
#include "modern/includes.h"

#include <algorithm>
#include <cstring>

#include "driver/format_characters.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "driver/source_reader.h"
#include "modern/reader.h"
#include "modern/tokens.h"
#include "text/upper_case.h"

namespace corvex {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<std::string> IncludeDirectiveName(std::string_view directive) {
  std::size_t at;
  std::string_view close;
  if (directive.substr(0, 2) == "{$") {
    at = 2;
    close = "}";
  } else if (directive.substr(0, 3) == "(*$") {
    at = 3;
    close = "*)";
  } else {
    return std::nullopt;
  }
  std::size_t wordEnd = at;
  while (wordEnd < directive.size() && IsLetter(directive[wordEnd])) ++wordEnd;
  const std::string word = UpperCase(std::string(directive.substr(at, wordEnd - at)));
  if (word != "I" && word != "INCLUDE") return std::nullopt;
  if (wordEnd >= directive.size() || !IsBlank(directive[wordEnd])) return std::nullopt;
  std::string_view rest = directive.substr(wordEnd);
  if (const std::size_t end = rest.find(close); end != std::string_view::npos) rest = rest.substr(0, end);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  std::string name;
  if (!rest.empty() && rest.front() == '\'') {
    const std::size_t end = rest.find('\'', 1);
    name = std::string(rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  } else {
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    name = std::string(rest.substr(0, end));
  }
  if (name.empty() || name[0] == '+' || name[0] == '-' || name[0] == '%') return std::nullopt;
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

namespace {

// `name` (which may hold folders) in `folder` ("" or ending in "/"): as written, else
// the one name there that matches it without regard to case.
std::optional<std::string> MatchInFolder(RunContext& ctx, const std::string& folder, const std::string& name) {
  FileSystem& files = ctx.platform.files;
  if (files.Exists(folder + name)) return folder + name;
  const std::size_t slash = name.rfind('/');
  const std::string directory = folder + (slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  if (file.empty()) return std::nullopt;
  return MatchNameInFolder(files, ctx.reader.folders, directory, file);
}

std::string AsFolder(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + "/";
}

}  // namespace

std::optional<std::string> FindModernInclude(RunContext& ctx, const std::string& name,
                                             const std::string& holderFolder) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> folders;
  if (name[0] == '/') {
    folders.emplace_back();
  } else {
    folders.push_back(holderFolder);
    if (!holderFolder.empty()) folders.emplace_back();
    for (const std::string& folder : ctx.reader.includeSearchPath) {
      if (!folder.empty()) folders.push_back(AsFolder(folder));
    }
  }
  std::vector<std::string> trials{name};
  const std::size_t slash = name.rfind('/');
  if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) {
    for (const char* extension : {".inc", ".pp", ".pas"}) trials.push_back(name + extension);
  }
  for (const std::string& trial : trials) {
    for (const std::string& folder : folders) {
      if (auto found = MatchInFolder(ctx, folder, trial)) return found;
    }
  }
  return std::nullopt;
}

namespace {

struct LineCount {
  std::int64_t total = 0;
  std::int64_t widestInclude = 0;
};

// The lines of the file at `path` and of the files its directives name, not those of
// `chain` (the files that led to it).
void CountLines(RunContext& ctx, const std::string& path, std::vector<FileId>& chain, bool isInclude,
                LineCount& count) {
  FileSystem& files = ctx.platform.files;
  const std::optional<FileId> identity = files.Identity(path);
  if (!identity || std::find(chain.begin(), chain.end(), *identity) != chain.end() || chain.size() > 64) return;
  int error = 0;
  std::unique_ptr<ByteReader> file = files.OpenRead(path, &error);
  if (!file) return;
  std::int64_t lines = 0;
  bool open = false;  // a line is begun and not yet ended
  std::vector<std::string> names;
  bool ended = false;
  while (!ended) {
    const std::string_view held = file->Buffered();
    if (held.empty()) break;
    std::string_view bytes = held;
    if (const void* stop = std::memchr(bytes.data(), 26, bytes.size())) {
      bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(stop) - bytes.data()));
      ended = true;
    }
    for (const char* at = bytes.data(), *end = bytes.data() + bytes.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
      ++lines;
    }
    if (!bytes.empty()) open = bytes.back() != '\n';
    // A directive: "$I" after "{" or "(*"; its text up to the line's end is enough. (One
    // that a buffer's end cuts is not counted: its columns then widen where they must.)
    for (const char* at = bytes.data(); (at = static_cast<const char*>(std::memchr(at, '$', static_cast<std::size_t>(bytes.data() + bytes.size() - at)))) != nullptr; ++at) {
      const std::size_t k = static_cast<std::size_t>(at - bytes.data());
      if (k + 1 >= bytes.size() || (bytes[k + 1] | 0x20) != 'i') continue;
      std::size_t begin;
      if (k >= 1 && bytes[k - 1] == '{') {
        begin = k - 1;
      } else if (k >= 2 && bytes[k - 1] == '*' && bytes[k - 2] == '(') {
        begin = k - 2;
      } else {
        continue;
      }
      const std::size_t end = std::min(bytes.find('\n', k), bytes.size());
      if (auto name = IncludeDirectiveName(bytes.substr(begin, end - begin))) names.push_back(*name);
    }
    file->Skip(held.size());
  }
  if (open) ++lines;
  count.total += lines;
  if (isInclude) count.widestInclude = std::max(count.widestInclude, lines);
  chain.push_back(*identity);
  const std::string folder = FolderOf(path);
  for (const std::string& name : ctx.options.listIncludedFiles ? names : std::vector<std::string>()) {
    if (auto found = FindModernInclude(ctx, name, folder)) CountLines(ctx, *found, chain, true, count);
  }
  chain.pop_back();
}

int Digits(std::int64_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

}  // namespace

void SizeModernLineNumbers(RunContext& ctx) {
  if (!ctx.options.numberLines || ctx.options.sourceFileName == kStandardInputName) return;
  LineCount count;
  std::vector<FileId> chain;
  CountLines(ctx, ctx.options.sourceFileName, chain, false, count);
  ModernLineNumbers& numbers = ctx.reader.modernNumbers;
  numbers.globalWidth = std::max(5, Digits(count.total));
  numbers.includeWidth = std::max(4, Digits(count.widestInclude));
  numbers.globalText = CountedNumberText(numbers.globalWidth);
  numbers.includeText = CountedNumberText(numbers.includeWidth);
}

void ReadModernSourceLine(RunContext& ctx) {
  ReaderState& reader = ctx.reader;
  ModernIncludes& includes = reader.modernIncludes;
  // An include file at its end gives the line back to the file it interrupted.
  while (reader.includeActive && TextAtEnd(*reader.includeFile)) {
    CloseIncludeFile(reader);
    includes.innerIdentity.reset();
    if (includes.outer.empty()) break;
    InterruptedInclude& outer = includes.outer.back();
    reader.includeFile = std::move(outer.file);
    reader.includeFilePath = std::move(outer.path);
    reader.includeFileName = std::move(outer.name);
    reader.includeLinesRead = outer.linesRead;
    includes.innerIdentity = outer.identity;
    reader.includeActive = true;
    includes.outer.pop_back();
  }
  ByteReader& file = reader.includeActive ? *reader.includeFile : *reader.mainFile;
  int& linesRead = reader.includeActive ? reader.includeLinesRead : reader.mainLinesRead;
  reader.currentLineAscii = ReadModernLine(file, reader.currentLine, reader.rawLine);
  if (linesRead == 0 && reader.currentLine.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    reader.currentLine.erase(0, 3);
    if (reader.rawLine.compare(0, 3, "\xEF\xBB\xBF") == 0) reader.rawLine.erase(0, 3);
  }
  ++linesRead;
  ++reader.listedLines;
  if (reader.includeActive) reader.includeLineNumber = static_cast<std::int16_t>(linesRead);
  // An ASCII line holds no invisible format character.
  if (!reader.currentLineAscii) WatchFormatCharacters(ctx);
}

bool ModernSourceAtEnd(RunContext& ctx) {
  const ReaderState& reader = ctx.reader;
  if (reader.mainFile && !TextAtEnd(*reader.mainFile)) return false;
  if (reader.includeActive && !TextAtEnd(*reader.includeFile)) return false;
  for (const InterruptedInclude& outer : reader.modernIncludes.outer) {
    if (!TextAtEnd(*outer.file)) return false;
  }
  return true;
}

namespace {

// Opens the include file `name` that a directive of the file being read names; the
// file being read goes on after it. `chain` holds the files that led here.
// The file that holds the directives of a line, and where in it they stand.
struct DirectivePlace {
  std::vector<FileId> chain;  // the files that led to the line
  std::string holder;         // the path of the file that holds them
  std::string folder;         // its folder, where their names are looked for first
  int line = 0;
};

void OpenModernInclude(RunContext& ctx, const std::string& name, const DirectivePlace& place) {
  ReaderState& reader = ctx.reader;
  FileSystem& files = ctx.platform.files;
  const std::vector<FileId>& chain = place.chain;
  const std::string& holder = place.holder;
  const std::string& folder = place.folder;
  const int directiveLine = place.line;
  const std::optional<std::string> path = FindModernInclude(ctx, name, folder);
  if (!path) {
    WarnIncludeFailed(ctx, name, io_error::kFileNotFound, directiveLine, holder);
    return;
  }
  const std::optional<FileId> identity = files.Identity(*path);
  if (identity && std::find(chain.begin(), chain.end(), *identity) != chain.end()) return;  // a cycle
  if (identity && identity == reader.diskTarget) {
    EndRun(ctx, RefuseDiskFile(ctx, "is an include file of the listing"));
    return;
  }
  if (identity && identity == reader.screenFile) {
    ctx.platform.devices.ErrorLine("corvex: " + name + ": is the file standard output is written to; not included");
    return;
  }
  int error = 0;
  std::unique_ptr<ByteReader> file = files.OpenRead(*path, &error);
  if (!file) {
    WarnIncludeFailed(ctx, name, error, directiveLine, holder);
    return;
  }
  ModernIncludes& includes = reader.modernIncludes;
  if (reader.includeActive) {
    includes.outer.push_back(InterruptedInclude{std::move(reader.includeFile), reader.includeFilePath,
                                                reader.includeFileName, reader.includeLinesRead, 0,
                                                includes.innerIdentity});
  }
  reader.includeFile = std::move(file);
  reader.includeFilePath = *path;
  reader.includeFileName = name;
  reader.includeLinesRead = 0;
  reader.includeLineNumber = 0;
  reader.includeActive = true;
  includes.innerIdentity = identity;
}

}  // namespace

void CheckModernIncludeDirectives(RunContext& ctx) {
  if (!ctx.options.listIncludedFiles) return;
  // The bytes as read: a name is the file system's bytes. An ASCII line is its bytes
  // (a page reference put in it is a comment of its own, and no directive).
  const std::string& line = ctx.reader.currentLineAscii ? ctx.reader.currentLine : ctx.reader.rawLine;
  if (std::memchr(line.data(), '$', line.size()) == nullptr) return;
  CommentState state = ctx.scan.lineStartCommentState;
  std::string mask;
  ModernCommentMaskInto(line, state, mask);
  std::vector<std::string> names;
  for (std::size_t at = 0; at + 2 < line.size(); ++at) {
    if (mask[at] != '0') continue;
    const bool brace = line[at] == '{' && line[at + 1] == '$';
    const bool paren = line[at] == '(' && line[at + 1] == '*' && line[at + 2] == '$';
    if (!brace && !paren) continue;
    std::size_t end = line.find(brace ? "}" : "*)", at);
    end = end == std::string::npos ? line.size() : end + (brace ? 1 : 2);
    if (auto name = IncludeDirectiveName(std::string_view(line).substr(at, end - at))) names.push_back(*name);
    at = end - 1;
  }
  if (names.empty()) return;
  ReaderState& reader = ctx.reader;
  ModernIncludes& includes = reader.modernIncludes;
  if (!includes.mainIdentity && ctx.options.sourceFileName != kStandardInputName) {
    includes.mainIdentity = ctx.platform.files.Identity(ctx.options.sourceFileName);
  }
  DirectivePlace place;
  // The files that led to this line: none of them may be included again.
  if (includes.mainIdentity) place.chain.push_back(*includes.mainIdentity);
  for (const InterruptedInclude& outer : includes.outer) {
    if (outer.identity) place.chain.push_back(*outer.identity);
  }
  if (reader.includeActive && includes.innerIdentity) place.chain.push_back(*includes.innerIdentity);
  place.holder = reader.includeActive ? reader.includeFilePath : ctx.options.sourceFileName;
  place.folder = place.holder == kStandardInputName ? std::string() : FolderOf(place.holder);
  place.line = reader.includeActive ? reader.includeLinesRead : reader.mainLinesRead;
  // Each opened file interrupts the one before: the last directive is opened first, so
  // that the first is read first.
  for (auto it = names.rbegin(); it != names.rend() && !ctx.end.ended; ++it) OpenModernInclude(ctx, *it, place);
}

}  // namespace corvex
