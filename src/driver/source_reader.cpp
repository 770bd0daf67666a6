#include "driver/source_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "analysis/word_scan.h"
#include "driver/run_context.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

std::unique_ptr<ByteReader> OpenSourceFile(FileSystem& files, const std::string& name, int* error) {
  if (name == kStandardInputName) return files.OpenStandardInput(error);
  return files.OpenRead(name, error);
}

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
  char kept[kMaxText + 16];  // room for a last block of sixteen
  std::size_t count = 0;
  for (;;) {
    const std::string_view held = file.Buffered();
    if (held.empty()) break;
    const auto* bytes = reinterpret_cast<const unsigned char*>(held.data());
    std::size_t i = 0;
    bool ended = false;
    // Blocks are taken whole until the one that holds the line's end. `stops` has a bit
    // for each byte of the block that ends the line or the file; the bytes before the
    // first of them belong to the line.
    const auto takeBlock = [&](const void* lineBytes, std::size_t width, std::uint64_t stops) {
      const std::size_t taken = stops == 0 ? width : static_cast<std::size_t>(std::countr_zero(stops));
      if (count < kMaxText) {
        std::memcpy(kept + count, lineBytes, width);
        count = count + taken < kMaxText ? count + taken : kMaxText;
      }
      if (stops == 0) return false;
      i += taken;
      if (bytes[i] != 26) ++i;  // the line feed is taken, a byte 26 is not
      ended = true;
      return true;
    };
#if defined(__SSE2__)
    for (; i + 16 <= held.size(); i += 16) {
      const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      const __m128i low = _mm_and_si128(raw, _mm_set1_epi8(0x7F));
      const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(low, _mm_set1_epi8(10)), _mm_cmpeq_epi8(raw, _mm_set1_epi8(26)));
      const __m128i dashes = _mm_cmpeq_epi8(low, _mm_set1_epi8(31));
      const __m128i chars = _mm_or_si128(_mm_andnot_si128(dashes, low), _mm_and_si128(dashes, _mm_set1_epi8('-')));
      alignas(16) char block[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(block), chars);
      if (takeBlock(block, 16, static_cast<std::uint64_t>(_mm_movemask_epi8(stops)))) break;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
      constexpr std::uint64_t kSevens = kOnes * 0x7F;
      const auto zeroBytes = [](std::uint64_t x) { return ~(((x & kSevens) + kSevens) | x | kSevens); };
      for (; !ended && i + 8 <= held.size(); i += 8) {
        std::uint64_t raw;
        std::memcpy(&raw, bytes + i, 8);
        std::uint64_t low = raw & kSevens;
        const std::uint64_t stops = zeroBytes(low ^ (kOnes * 10)) | zeroBytes(raw ^ (kOnes * 26));
        low ^= (zeroBytes(low ^ (kOnes * 31)) >> 7) * ('-' ^ 31);
        // One bit for each byte that ends the line or the file.
        if (takeBlock(&low, 8, ((stops >> 7) * 0x0102040810204080ULL) >> 56)) break;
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
