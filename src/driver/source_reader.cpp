#include "driver/source_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "analysis/word_scan.h"
#include "driver/run_context.h"

namespace corvex {
namespace {

// Each byte as a line holds it: the top bit cleared, 31 read as '-'; or kEndsLine for
// a byte that reads as a line feed, kEndsFile for the byte 26.
constexpr unsigned char kEndsLine = 0xFE;
constexpr unsigned char kEndsFile = 0xFF;
constexpr std::array<unsigned char, 256> kLineByte = [] {
  std::array<unsigned char, 256> table{};
  for (int raw = 0; raw < 256; ++raw) {
    const int byte = raw & 127;
    table[static_cast<std::size_t>(raw)] = static_cast<unsigned char>(byte == 31 ? '-' : byte);
    if (byte == 10) table[static_cast<std::size_t>(raw)] = kEndsLine;
  }
  table[26] = kEndsFile;
  return table;
}();

}  // namespace

bool MainFileAtEnd(RunContext& ctx) {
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

void ReadSourceLine(RunContext& ctx) {
  ReaderState& reader = ctx.reader;
  if (reader.includeActive && TextAtEnd(*reader.includeFile)) CloseIncludeFile(reader);
  if (!reader.includeActive) reader.includeChain.clear();
  ByteReader& file = reader.includeActive ? *reader.includeFile : *reader.mainFile;

  std::string& line = reader.currentLine;
  line.clear();
  // Bytes are taken a buffer at a time where the file keeps one. A byte 26 ends the
  // file before it is taken; a byte that reads as 10 with its top bit cleared ends the
  // line and is taken. Only the first 255 characters are kept.
  char kept[kMaxText + 8];  // room for a last block of eight
  std::size_t count = 0;
  for (;;) {
    const std::string_view held = file.Buffered();
    if (held.empty()) break;
    const auto* bytes = reinterpret_cast<const unsigned char*>(held.data());
    std::size_t i = 0;
    bool ended = false;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time until the block that holds the line's end.
      constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
      constexpr std::uint64_t kSevens = kOnes * 0x7F;
      const auto zeroBytes = [](std::uint64_t x) { return ~(((x & kSevens) + kSevens) | x | kSevens); };
      for (; i + 8 <= held.size(); i += 8) {
        std::uint64_t raw;
        std::memcpy(&raw, bytes + i, 8);
        std::uint64_t low = raw & kSevens;
        const std::uint64_t stops = zeroBytes(low ^ (kOnes * 10)) | zeroBytes(raw ^ (kOnes * 26));
        low ^= (zeroBytes(low ^ (kOnes * 31)) >> 7) * ('-' ^ 31);
        // The bytes of the block that belong to the line: all eight, or those before the
        // first that ends the line or the file.
        const std::size_t taken = stops == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        if (count < kMaxText) {
          std::memcpy(kept + count, &low, 8);
          count = count + taken < kMaxText ? count + taken : kMaxText;
        }
        if (stops != 0) {
          i += taken;
          if (bytes[i] != 26) ++i;  // the line feed is taken, a byte 26 is not
          ended = true;
          break;
        }
      }
    }
    for (; !ended && i < held.size(); ++i) {
      const unsigned char raw = bytes[i];
      const unsigned char byte = kLineByte[raw];
      if (byte >= kEndsLine) {
        if (byte == kEndsLine) ++i;  // the line feed is taken, a byte 26 is not
        ended = true;
        break;
      }
      if (count < kMaxText) kept[count++] = static_cast<char>(byte);
    }
    file.Skip(i);
    if (ended) {
      line.assign(kept, count);
      return;
    }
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

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

}  // namespace

std::string ResolveIncludePath(FileSystem& files, const std::string& name) {
  if (name.empty() || files.Exists(name)) return name;
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t cut = file.find(' ');
  const std::size_t dot = file.find('.');
  if (dot != std::string::npos && dot + 4 < cut) cut = dot + 4;
  if (cut < file.size()) file.resize(cut);
  if (file.empty()) return name;
  if (files.Exists(directory + file)) return directory + file;

  std::vector<std::string> names = files.ListNames(directory.empty() ? "." : directory);
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names) {
    if (EqualIgnoringCase(candidate, file)) return directory + candidate;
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
  bool leadFound = false;
  for (std::size_t i = 0; i < 5; ++i) {
    const unsigned char c = at(i);
    leadFound |= (c == '.') | (c == '(') | (c == '{');
  }
  if (!leadFound) return false;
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
  const std::string path = ResolveIncludePath(files, name);
  const std::optional<FileId> identity = files.Identity(path);
  if (reader.includeActive && identity &&
      std::find(reader.includeChain.begin(), reader.includeChain.end(), *identity) !=
          reader.includeChain.end()) {
    return;  // a file that led here: following it would repeat forever
  }
  if (identity && ctx.options.listToDisk && !ctx.options.listToScreen &&
      identity == files.Identity(ctx.options.diskFileName)) {
    return;  // the listing being written: it would grow as fast as it is read
  }

  reader.includeFile.reset();
  reader.includeActive = true;
  reader.includeFileName = name;
  int error = 0;
  reader.includeFile = files.OpenRead(path, &error);
  if (!reader.includeFile) {
    reader.includeActive = false;
  } else if (identity) {
    reader.includeChain.push_back(*identity);
  }
  reader.includeLineNumber = 0;
}

}  // namespace corvex
