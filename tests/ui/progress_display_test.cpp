// The progress figures on the screen: the page and line figures where they stand, none
// for a screen listing, and a line figure written over the last one that leaves the
// screen as whole writes do.
#include "ui/progress_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/listing_helpers.h"
#include "output/number_text.h"
#include "platform/screen.h"

namespace corvex {
namespace {

// A started run, its screen shown.
struct ShownRun {
  testing::TestWorld world;
  std::unique_ptr<RunContext> ctx = world.NewRun();
  ShownRun() { EXPECT_EQ(Startup(*ctx), 0); }
};

TEST(ShowProgress, WritesPageAndLineUnlessListingToTheScreen) {
  ShownRun run;
  run.ctx->page.pageNumber = 12;
  run.ctx->reader.globalLineNumber = 345;
  ShowProgress(*run.ctx, Progress::kPage);
  ShowProgress(*run.ctx, Progress::kLine);
  EXPECT_EQ(run.world.screen.RowText(18).substr(62, 14), "Printing < 12>");
  EXPECT_EQ(run.world.screen.RowText(19).substr(62, 14), "  line <  345>");
  run.ctx->options.listToScreen = true;
  run.ctx->page.pageNumber = 99;
  ShowProgress(*run.ctx, Progress::kPage);
  EXPECT_EQ(run.world.screen.RowText(18).substr(62, 14), "Printing < 12>");
}

// The line figure is written over the last one where the screen allows it; the screen
// must end as whole writes of the figure leave it, whatever was done to it in between.
TEST(ShowProgress, LineFiguresLeaveTheScreenAsWholeWritesDo) {
  ShownRun run;
  ScreenModel& screen = run.world.screen;
  ScreenModel whole = screen;  // the same screen, the figure always written whole
  const auto both = [&](const auto& change) {
    change(screen);
    change(whole);
  };
  struct Step {
    int line;
    void (*disturb)(ScreenModel&);  // done to both screens before the figure
  };
  const auto none = [](ScreenModel&) {};
  const Step steps[] = {
      {1, none},
      {2, none},
      {9, none},
      {10, none},  // one more digit in the field, the same length of text
      {10, none},  // the same figure again
      {32767, none},
      {-32768, none},  // a figure wider than its field
      {-32767, none},
      {5, none},
      {6, [](ScreenModel& s) { s.SetForeground(12); }},
      {7, none},
      {8, [](ScreenModel& s) {
         s.GotoXY(70, 19);
         s.Write("xx");
       }},
      {9, [](ScreenModel& s) { s.GotoXY(1, 1); }},
      {10, [](ScreenModel& s) { s.SetWindow(1, 1, 70, 25); }},  // the figure wraps
      {11, none},
      {12, [](ScreenModel& s) { s.FullWindow(); }},
      {13, none},
      {14, [](ScreenModel& s) { s.ClearWindow(); }},
      {15, none},
  };
  for (const Step& step : steps) {
    both(step.disturb);
    const std::uint64_t before = screen.version();
    run.ctx->reader.globalLineNumber = static_cast<std::int16_t>(step.line);
    ShowProgress(*run.ctx, Progress::kLine);
    whole.GotoXY(63, 19);
    whole.Write("  line <" + RightAligned(step.line, 5) + ">");
    ASSERT_TRUE(screen.Save() == whole.Save()) << "line " << step.line;
    ASSERT_EQ(screen.WhereX(), whole.WhereX()) << "line " << step.line;
    ASSERT_EQ(screen.WhereY(), whole.WhereY()) << "line " << step.line;
    ASSERT_NE(screen.version(), before) << "line " << step.line;  // a display draws anew
  }
}

}  // namespace
}  // namespace corvex
