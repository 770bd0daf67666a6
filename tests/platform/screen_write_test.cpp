// ScreenModel::Write stores a run of ordinary characters that fits on the cursor's row
// at once. Cells, cursor and change count must come out as from writing the characters
// one by one, in any window, near its edge and with control characters in the text.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/screen.h"

namespace corvex {
namespace {

TEST(ScreenModel, WritingATextAtOnceMatchesWritingItCharacterByCharacter) {
  std::mt19937 random(31);
  for (int round = 0; round < 2000; ++round) {
    ScreenModel whole;
    ScreenModel single;
    const int left = 1 + static_cast<int>(random() % 40);
    const int top = 1 + static_cast<int>(random() % 12);
    const int right = left + static_cast<int>(random() % (81 - left));
    const int bottom = top + static_cast<int>(random() % (26 - top));
    for (ScreenModel* screen : {&whole, &single}) {
      screen->SetWindow(left, top, right, bottom);
      screen->SetForeground(static_cast<int>(round % 32));
    }
    const int column = 1 + static_cast<int>(random() % (right - left + 1));
    const int row = 1 + static_cast<int>(random() % (bottom - top + 1));
    whole.GotoXY(column, row);
    single.GotoXY(column, row);
    std::string text;
    const std::size_t length = random() % 90;
    for (std::size_t i = 0; i < length; ++i) {
      text.push_back(random() % 20 == 0 ? "\r\n\a\b"[random() % 4] : static_cast<char>(32 + random() % 200));
    }
    whole.Write(text);
    for (const char c : text) single.WriteChar(static_cast<std::uint8_t>(c));
    ASSERT_EQ(whole.Save(), single.Save()) << "round " << round;
    ASSERT_EQ(whole.WhereX(), single.WhereX());
    ASSERT_EQ(whole.WhereY(), single.WhereY());
    ASSERT_EQ(whole.version(), single.version());
  }
}

// WritePlainAt is GotoXY then Write, also where the place lies outside the window or
// the text would wrap.
TEST(ScreenModel, WritingPlainTextAtAPlaceMatchesGoingThereAndWriting) {
  std::mt19937 random(37);
  for (int round = 0; round < 2000; ++round) {
    ScreenModel plain;
    ScreenModel general;
    const int left = 1 + static_cast<int>(random() % 40);
    const int top = 1 + static_cast<int>(random() % 12);
    const int right = left + static_cast<int>(random() % (81 - left));
    const int bottom = top + static_cast<int>(random() % (26 - top));
    const int startColumn = 1 + static_cast<int>(random() % (right - left + 1));
    for (ScreenModel* screen : {&plain, &general}) {
      screen->SetWindow(left, top, right, bottom);
      screen->SetForeground(static_cast<int>(round % 32));
      screen->GotoXY(startColumn, 1);
    }
    const int column = 1 + static_cast<int>(random() % 82);
    const int row = 1 + static_cast<int>(random() % 26);
    std::string text;
    const std::size_t length = random() % 30;
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(32 + random() % 200));
    plain.WritePlainAt(column, row, text);
    general.GotoXY(column, row);
    general.Write(text);
    ASSERT_EQ(plain.Save(), general.Save()) << "round " << round;
    ASSERT_EQ(plain.WhereX(), general.WhereX());
    ASSERT_EQ(plain.WhereY(), general.WhereY());
    ASSERT_EQ(plain.version(), general.version());
  }
}

TEST(ScreenModel, WritesNumbersRightAligned) {
  ScreenModel screen;
  screen.WriteNumber(42, 5);
  screen.WriteNumber(-7, 3);
  screen.WriteNumber(123456, 2);
  screen.WriteNumber(0, 0);
  screen.WriteNumber(9, 30);
  EXPECT_EQ(screen.RowText(1).substr(0, 45),
            "   42 -71234560                             9");
}

}  // namespace
}  // namespace corvex
