// ReadSourceLine takes the bytes a reader holds in store many at a time. Lines must come
// out the same whether a reader hands out its store in pieces of any size (a line then
// runs over the end of one piece into the next) or keeps no store at all.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/run_context.h"
#include "driver/source_reader.h"
#include "support/test_world.h"

namespace corvex {
namespace {

// Hands out its bytes in pieces of random length.
class PieceReader : public ByteReader {
 public:
  PieceReader(std::string bytes, unsigned seed) : bytes_(std::move(bytes)), random_(seed) {}
  int Get() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
  int Peek() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
  int error() const override { return 0; }
  std::string_view Buffered() override {
    const std::size_t piece = 1 + random_() % 19;
    return std::string_view(bytes_).substr(pos_, piece);
  }
  void Skip(std::size_t count) override { pos_ += count; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  std::mt19937 random_;
};

// Keeps no store: every byte is taken with Get.
class ByteByByteReader : public ByteReader {
 public:
  explicit ByteByByteReader(std::string bytes) : bytes_(std::move(bytes)) {}
  int Get() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
  int Peek() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
  int error() const override { return 0; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

std::vector<std::string> ReadAll(std::unique_ptr<ByteReader> reader) {
  testing::TestWorld world;
  auto ctx = world.NewRun();
  ctx->reader.mainFile = std::move(reader);
  std::vector<std::string> lines;
  while (!MainFileAtEnd(*ctx)) {
    ReadSourceLine(*ctx);
    lines.push_back(ctx->reader.currentLine);
  }
  return lines;
}

TEST(ReadSourceLine, GivesTheSameLinesFromPiecesAsByteByByte) {
  std::mt19937 random(11);
  // Line feeds (10, and 138 with its top bit), Ctrl-Z (26; 154 only looks like it),
  // 31 and 159 (read as '-'), carriage returns, and long runs past 255 characters.
  const std::string special = std::string("\n\x8a\x1a\x9a\x1f\x9f\r\x8d ", 9);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t length = random() % 900;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned roll = random() % 100;
      if (roll < 8) {
        bytes.push_back(special[random() % (round % 4 == 0 ? special.size() : 2)]);
      } else if (roll < 9 && round % 5 == 0) {
        bytes.append(300, 'x');
      } else {
        bytes.push_back(static_cast<char>(random() % 256));
      }
    }
    const auto expected = ReadAll(std::make_unique<ByteByByteReader>(bytes));
    const auto pieces = ReadAll(std::make_unique<PieceReader>(bytes, static_cast<unsigned>(round)));
    const auto memory = ReadAll(std::make_unique<MemoryReader>(bytes));
    ASSERT_EQ(pieces, expected) << "round " << round;
    ASSERT_EQ(memory, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace corvex
