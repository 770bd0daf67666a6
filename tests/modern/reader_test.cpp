// The modern reading of lines: an ASCII line whole in the reader's store is taken in one
// step, every other line (a byte 26, a byte from 128 up, no line feed, a reader that
// keeps no store) byte by byte; both ways give the same lines.
#include "modern/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/byte_io.h"

namespace corvex {
namespace {

// A reader over the same bytes that keeps no store: each byte is asked for.
class StorelessReader : public ByteReader {
 public:
  explicit StorelessReader(std::string bytes) : bytes_(std::move(bytes)) {}
  int Get() override { return bytes_.Get(); }
  int Peek() override { return bytes_.Peek(); }
  int error() const override { return 0; }

 private:
  MemoryReader bytes_;
};

std::vector<std::pair<std::string, bool>> ReadAll(ByteReader& reader) {
  std::vector<std::pair<std::string, bool>> lines;
  std::string line;
  std::string raw;
  while (!TextAtEnd(reader)) {
    const bool ascii = ReadModernLine(reader, line, raw);
    lines.emplace_back(line, ascii);
  }
  return lines;
}

TEST(ModernReader, EveryLineAsTheBytesHaveIt) {
  using Lines = std::vector<std::pair<std::string, bool>>;
  const std::string longLine(20000, 'x');
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"ab\ncd\n", {{"ab", true}, {"cd", true}}},
      {"ab\ncd", {{"ab", true}, {"cd", true}}},  // no line feed at the end
      {"\n\nx\n", {{"", true}, {"", true}, {"x", true}}},
      {"caf\xC3\xA9\nx\n", {{"caf\xC3\xA9", false}, {"x", true}}},
      {"a\x1a" "b\nc\n", {{"a", true}}},  // a byte 26 ends the file
      {"\xE9t\xE9\n", {{"\xC3\xA9t\xC3\xA9", false}}},  // Latin-1 made UTF-8
      {longLine + "\nend\n", {{longLine.substr(0, 16384), true}, {"end", true}}},
  };
  for (const auto& c : cases) {
    MemoryReader stored(c.bytes);
    EXPECT_EQ(ReadAll(stored), c.lines) << c.bytes.substr(0, 40);
    StorelessReader storeless(c.bytes);
    EXPECT_EQ(ReadAll(storeless), c.lines) << c.bytes.substr(0, 40);
  }
}

}  // namespace
}  // namespace corvex
