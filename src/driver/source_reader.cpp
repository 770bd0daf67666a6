// The source reader: lines read from the main file and its include files, the include
// directives and file names, and the search for an include file. The byte-level reading
// of a line is text/line_chars.
#include "driver/source_reader.h"

#include <algorithm>
#include <optional>

#include "analysis/word_scan.h"
#include "driver/format_characters.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "text/line_chars.h"
#include "text/utf8_text.h"

namespace corvex {

std::unique_ptr<ByteReader> OpenSourceFile(FileSystem& files, const std::string& name, int* error) {
  if (name == kStandardInputName) return files.OpenStandardInput(error);
  return files.OpenRead(name, error);
}

bool MainFileAtEnd(RunContext& ctx) {
  if (ctx.dialect.modern) return ModernSourceAtEnd(ctx);
  return !ctx.reader.mainFile || TextAtEnd(*ctx.reader.mainFile);
}

int SourceReadError(const ReaderState& reader) {
  if (reader.closedIncludeError != 0) return reader.closedIncludeError;
  if (reader.includeFile && reader.includeFile->error() != 0) return reader.includeFile->error();
  return reader.mainFile ? reader.mainFile->error() : 0;
}

void CloseIncludeFile(ReaderState& reader) {
  if (reader.includeFile && reader.closedIncludeError == 0) {
    reader.closedIncludeError = reader.includeFile->error();
  }
  reader.includeFile.reset();
  reader.includeActive = false;
}

void TakeIncludeSearchPath(RunContext& ctx) {
  std::vector<std::string>& path = ctx.reader.includeSearchPath;
  path = ctx.commandLine.includePath;
  if (const auto value = ctx.platform.environment.Get("CORVEX_INCLUDE_PATH")) {
    std::size_t from = 0;
    while (from <= value->size()) {
      const std::size_t colon = std::min(value->find(':', from), value->size());
      if (colon > from) path.push_back(value->substr(from, colon - from));
      from = colon + 1;
    }
  }
}

namespace {

// A classic run clears the top bit of every byte: a source that holds UTF-8 text is
// told once that the modern dialect keeps it.
void WatchForUtf8(RunContext& ctx, std::string_view raw) {
  if (IsAscii(raw)) return;
  for (std::size_t at = 0; at < raw.size(); ++at) {
    if (static_cast<unsigned char>(raw[at]) < 0xC2 || Utf8SequenceLength(raw, at) < 2) continue;
    ctx.dialect.watchForUtf8 = false;
    ctx.platform.devices.ErrorLine("corvex: UTF-8 text in " + ctx.options.sourceFileName +
                                   ": the classic dialect keeps 7 bits of each byte; "
                                   "--dialect=modern keeps the text");
    return;
  }
}

}  // namespace

void ReadSourceLine(RunContext& ctx) {
  if (ctx.dialect.modern) {
    ReadModernSourceLine(ctx);
    return;
  }
  ReaderState& reader = ctx.reader;
  if (reader.includeActive && TextAtEnd(*reader.includeFile)) CloseIncludeFile(reader);
  if (!reader.includeActive) reader.includeChain.clear();
  ByteReader& file = reader.includeActive ? *reader.includeFile : *reader.mainFile;
  ++(reader.includeActive ? reader.includeLinesRead : reader.mainLinesRead);

  std::string& line = reader.currentLine;
  line.clear();
  // Bytes are taken a buffer at a time where the file keeps one. A byte 26 ends the
  // file before it is taken; a byte that reads as 10 with its top bit cleared ends the
  // line and is taken. Only the first 255 characters are kept.
  char kept[kMaxText + 16];  // room for a last block of sixteen
  std::size_t count = 0;
  for (;;) {
    const std::string_view held = file.Buffered();
    if (held.empty()) break;
    const std::size_t stop = TakeLineChars(held, kept, count, kMaxText);
    if (ctx.dialect.watchForUtf8) WatchForUtf8(ctx, held.substr(0, stop));
    if (stop == held.size()) {
      file.Skip(stop);
      continue;
    }
    // The line feed is taken, a byte 26 is not.
    file.Skip(static_cast<unsigned char>(held[stop]) == 26 ? stop : stop + 1);
    line.assign(kept, count);
    return;
  }
  line.assign(kept, count);
  while (!TextAtEnd(file)) {
    int byte = file.Get() & 127;
    if (byte == 31) byte = '-';
    if (byte == 10) break;
    if (line.size() < kMaxText) line.push_back(static_cast<char>(byte));
  }
}

std::string KeepChars(const std::string& text, unsigned char low, unsigned char high) {
  std::string kept;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= low && code <= high) kept.push_back(c);
  }
  return kept;
}

std::string TrimLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

namespace {

// The two trials for an include name under a folder prefix ("" for the working
// folder): the name as written, then the name matched as the original file system did.
// An include name as the original file system read it: "\\" as "/", the file name
// cut after a three-letter extension or at a blank. Gives the folder part and the file.
std::pair<std::string, std::string> OldStyleName(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t cut = file.find(' ');
  const std::size_t dot = file.find('.');
  if (dot != std::string::npos && dot + 4 < cut) cut = dot + 4;
  if (cut < file.size()) file.resize(cut);
  return {std::move(folder), std::move(file)};
}

std::optional<std::string> MatchIncludeName(FileSystem& files, FolderNames& folders,
                                            const std::string& folder, const std::string& name) {
  if (files.Exists(folder + name)) return folder + name;
  const auto [nameFolder, file] = OldStyleName(name);
  const std::string directory = folder + nameFolder;
  if (file.empty()) return std::nullopt;
  if (files.Exists(directory + file)) return directory + file;
  return MatchNameInFolder(files, folders, directory, file);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ResolveIncludePath(FileSystem& files, FolderNames& folders, const std::string& name,
                               const std::string& folder) {
  if (name.empty()) return name;
  if (auto found = MatchIncludeName(files, folders, std::string(), name)) return *found;
  // An absolute name means the same from every folder.
  if (!folder.empty() && name[0] != '/' && name[0] != '\\') {
    if (auto found = MatchIncludeName(files, folders, folder, name)) return *found;
  }
  return name;
}

namespace {

// Whether ".FI", "(*$I" or "{$I" begins in one of columns 1 to 5: a directive's word
// must, and then its first occurrence does.
bool DirectiveWordEarly(const std::string& line) {
  const auto at = [&](std::size_t i) {
    return i < line.size() ? static_cast<unsigned char>(line[i]) : 0;
  };
  const auto upperAt = [&](std::size_t i) {
    const unsigned char c = at(i);
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  };
  // Most lines hold none of the words' first characters there; the five places are
  // looked at all together first.
  if (!MayHoldIncludeDirective(line)) return false;
  for (std::size_t i = 0; i < 5 && i < line.size(); ++i) {
    switch (line[i]) {
      case '.':
        if (upperAt(i + 1) == 'F' && upperAt(i + 2) == 'I') return true;
        break;
      case '(':
        if (at(i + 1) == '*' && at(i + 2) == '$' && upperAt(i + 3) == 'I') return true;
        break;
      case '{':
        if (at(i + 1) == '$' && upperAt(i + 2) == 'I') return true;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

// The listing goes on without the file, as it always did.
void WarnIncludeFailed(RunContext& ctx, const std::string& name, int error, int line, const std::string& holder) {
  if (ctx.interactive || name.empty()) return;
  if (!ctx.reader.warnedIncludes.insert(name).second) return;
  const std::string what = error == io_error::kFileNotFound || error == io_error::kPathNotFound
                               ? "not found"
                               : "not read: " + ctx.platform.files.LastFailure();
  const std::string where = holder == kStandardInputName ? "standard input" : holder;
  ctx.platform.devices.ErrorLine("corvex: include file " + name + " " + what + " (line " +
                                 std::to_string(line) + " of " + where + ")");
}

namespace {

// A classic directive's name as a warning shows it: as the original file system read it.
std::string ShownClassicName(const std::string& name) {
  const auto [folder, file] = OldStyleName(name);
  return file.empty() ? name : folder + file;
}

// Whether the directive word after "{$" or "(*$" is longer than I ({$IFNDEF X},
// {$IFOPT ...}, {$INLINE ON}): a compiler directive, not an include, of which no warning
// is told.
bool LongerDirectiveWord(const std::string& line, std::size_t at) {
  const std::size_t dollar = line.find('$', at);
  if (dollar == std::string::npos || dollar + 2 >= line.size()) return false;
  const char next = line[dollar + 2];
  return (next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z');
}

}  // namespace

void CheckIncludeDirective(RunContext& ctx, const std::string& line) {
  if (!ctx.options.listIncludedFiles) return;
  if (!DirectiveWordEarly(line)) return;
  const std::string upper = UpperCase(line);
  auto column = [&](const char* text) {
    const std::size_t at = upper.find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  };
  const int fi = column(".FI");
  const int parenStar = column("(*$I");
  const int brace = column("{$I");
  auto early = [](int c) { return c >= 1 && c <= 5; };
  if (!early(fi) && !early(parenStar) && !early(brace)) return;
  for (const char* excluded : {"$IFDEF", "{$I-", "(*$I-", "(*$I+", "{$I+"}) {
    if (column(excluded) != 0) return;
  }

  // The name starts right after the directive word.
  int start;
  if (parenStar != 0) {
    start = parenStar + 4;
  } else if (fi != 0 && (brace == 0 || fi < brace)) {
    start = fi + 3;
  } else {
    start = brace + 3;
  }
  std::string name = static_cast<std::size_t>(start) <= line.size()
                         ? line.substr(static_cast<std::size_t>(start) - 1)
                         : std::string();
  if (!name.empty() && name.back() == '\r') name.pop_back();
  CutText(name, kMaxFileName);
  name = TrimLeadingBlanks(KeepChars(name, ' ', 'z'));
  CutText(name, kMaxFileName);

  ReaderState& reader = ctx.reader;
  FileSystem& files = ctx.platform.files;
  // The file that holds the directive; standard input has the working folder.
  const std::string& holder =
      reader.includeActive ? reader.includeFilePath : ctx.options.sourceFileName;
  const std::string folder = holder == kStandardInputName ? std::string() : FolderOf(holder);
  std::string path = ResolveIncludePath(files, reader.folders, name, folder);
  // The search path serves a name that neither folder holds.
  for (auto dir = reader.includeSearchPath.begin(); dir != reader.includeSearchPath.end() && !files.Exists(path); ++dir) {
    if (dir->empty()) continue;
    const std::string found = ResolveIncludePath(files, reader.folders, name, dir->back() == '/' ? *dir : *dir + "/");
    if (files.Exists(found)) path = found;
  }
  const std::optional<FileId> identity = files.Identity(path);
  if (reader.includeActive && identity &&
      std::find(reader.includeChain.begin(), reader.includeChain.end(), *identity) !=
          reader.includeChain.end()) {
    return;  // a file that led here: following it would repeat forever
  }
  if (identity && identity == reader.diskTarget) {
    EndRun(ctx, RefuseDiskFile(ctx, "is an include file of the listing"));
    return;
  }
  if (identity && identity == reader.screenFile) {
    // The listing being written: it would grow as fast as it is read.
    ctx.platform.devices.ErrorLine("corvex: " + name +
                                   ": is the file standard output is written to; not included");
    return;
  }

  // The place of the directive, for a warning, before the include file it may be in
  // is closed.
  const int directiveLine = reader.includeActive ? reader.includeLinesRead : reader.mainLinesRead;
  const std::string directiveFile = reader.includeActive ? reader.includeFilePath : holder;

  reader.includeFile.reset();
  reader.includeActive = true;
  reader.includeFileName = name;
  int error = 0;
  reader.includeFile = files.OpenRead(path, &error);
  if (!reader.includeFile) {
    reader.includeActive = false;
    const bool compilerDirective = start == brace + 3 || parenStar != 0
                                       ? LongerDirectiveWord(line, static_cast<std::size_t>(start - 4))
                                       : false;
    if (!compilerDirective) WarnIncludeFailed(ctx, ShownClassicName(name), error, directiveLine, directiveFile);
  } else {
    reader.includeFilePath = path;
    reader.includeLinesRead = 0;
    if (identity) reader.includeChain.push_back(*identity);
  }
  reader.includeLineNumber = 0;
}

}  // namespace corvex
