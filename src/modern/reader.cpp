#include "modern/reader.h"

#include <cstring>

#include "text/byte_search.h"
#include "text/utf8_text.h"

namespace corvex {
namespace {

// The analysis sees this much of a long line (the listing shows its first 255
// characters): a heading or a block word past the listed part still counts.
constexpr std::size_t kMaxRawBytes = 16384;

// The first byte of `text` that ends a line, ends the file (26) or is no ASCII, or the
// text's size.
std::size_t FirstFeedEndOrHigh(std::string_view text) {
  const auto plain = [](std::string_view bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
      if (bytes[i] == '\n' || bytes[i] == 26 || static_cast<unsigned char>(bytes[i]) >= 0x80) return i;
    }
    return bytes.size();
  };
#if defined(__SSE2__)
  return FirstMarked(text, 0, [](const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(block, _mm_set1_epi8(26)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(block, stops)));
  }, plain);
#else
  return plain(text, 0);
#endif
}

}  // namespace

bool ReadModernLine(ByteReader& file, std::string& line, std::string& raw) {
  // Most lines are ASCII and lie whole in the reader's store: they are taken in one step.
  if (const std::string_view held = file.Buffered(); !held.empty()) {
    if (const std::size_t end = FirstFeedEndOrHigh(held); end < held.size() && held[end] == '\n') {
      line.assign(held.data(), std::min(end, kMaxRawBytes));
      file.Skip(end + 1);
      return true;
    }
  }
  raw.clear();
  bool ended = false;
  while (!ended) {
    const std::string_view held = file.Buffered();
    if (held.empty()) break;
    // The line ends at its line feed; a byte 26 ends the file before it is taken.
    const void* feed = std::memchr(held.data(), '\n', held.size());
    std::size_t end = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - held.data()) : held.size();
    const void* stop = std::memchr(held.data(), 26, end);
    const bool fileEnds = stop != nullptr;
    if (fileEnds) end = static_cast<std::size_t>(static_cast<const char*>(stop) - held.data());
    if (raw.size() < kMaxRawBytes) raw.append(held.data(), std::min(end, kMaxRawBytes - raw.size()));
    ended = fileEnds || feed != nullptr;
    file.Skip(fileEnds || !feed ? end : end + 1);
  }
  // A reader that keeps no store of bytes is read one byte at a time.
  if (!ended) {
    while (!TextAtEnd(file)) {
      const int byte = file.Get();
      if (byte == '\n') break;
      if (raw.size() < kMaxRawBytes) raw.push_back(static_cast<char>(byte));
    }
  }
  // Most lines are ASCII, which is UTF-8 as it stands: the line takes the bytes' storage.
  if (IsAscii(raw)) {
    line.swap(raw);
    return true;
  }
  line.clear();
  AppendAsUtf8(raw, line);
  return false;
}

}  // namespace corvex
