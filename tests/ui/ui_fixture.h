#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "support/test_world.h"
#include "ui/key_input.h"

namespace corvex::testing {

// A fresh run over an in-memory machine with the form's key sets built, as the main
// menu builds them.
class UiTest : public ::testing::Test {
 protected:
  UiTest() : run_(world.NewRun()), ctx(*run_) { BuildKeySets(ctx.ui); }

  void Type(std::string_view keys, int afterPolls = 0) { world.keys.Type(keys, afterPolls); }
  // The text of a screen row without its trailing blanks.
  std::string Row(int row) const {
    std::string text = world.screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  const ScreenCell& Cell(int column, int row) const { return world.screen.At(column, row); }

  TestWorld world;

 private:
  std::unique_ptr<RunContext> run_;

 protected:
  RunContext& ctx;
};

// The screen as a person sees it: a blank cell shows only its background, so its
// foreground is left out.
inline ScreenModel::Cells Visible(const ScreenModel& screen) {
  ScreenModel::Cells cells = screen.Save();
  for (ScreenCell& cell : cells) {
    if (cell.character == ' ' || cell.character == 0) {
      cell.character = ' ';
      cell.attribute &= 0x70;
    }
  }
  return cells;
}

// An extended key: Esc followed at once by its scan code.
inline std::string Extended(unsigned char scanCode) {
  return std::string("\x1b") + static_cast<char>(scanCode);
}

}  // namespace corvex::testing
