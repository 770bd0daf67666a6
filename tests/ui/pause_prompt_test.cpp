/*
 * Scripted keys are fed to PausePrompt and its result, pause flag and row 24 are checked. C or an
 * extended key returns false, clears the flag and brings back the stop hint; a lone Esc returns
 * true and leaves flag and prompt standing.
 */
#include "driver/run_context.h"
#include "output/line_output.h"
#include "ui/ui_fixture.h"

namespace corvex::testing {
namespace {

class PauseAnswer : public UiTest {
 protected:
  PauseAnswer() { ctx.ui.helpContext = kNoHelp; }  // as the listing sets it
};

TEST_F(PauseAnswer, ThePromptBlinksAndWaitsAfterItsColon) {
  // With no key typed the wait throws, so the prompt can be inspected while still unanswered.
  EXPECT_THROW(PausePrompt(ctx), KeyScriptExhausted);
  EXPECT_EQ(Row(24), "Press <C> to continue or <ESC> to quit :");
  EXPECT_TRUE(Blinks(Cell(1, 24)));
  EXPECT_EQ(Foreground(Cell(1, 24)), 15);
  // The text fills columns 1 to 40, so column 41 stays blank before the cursor.
  EXPECT_EQ(world.screen.CursorColumn(), 42);
  EXPECT_EQ(world.screen.CursorRow(), 24);
  EXPECT_TRUE(ctx.page.outputPaused);
}

TEST_F(PauseAnswer, AnswersToThePrompt) {
  // One literal is split after \x03, since a following c would be read as a hex digit.
  const struct {
    std::string keys;
    bool stop;
  } cases[] = {
      {"c", false},
      {"C", false},
      {"x \r\x03"
       "c",
       false},                      // other plain keys are dropped
      {Extended(72), false},        // an extended key counts as going on
      {Extended(35) + "C", false},  // Alt-H opens nothing during a listing
  };
  for (const auto& c : cases) {
    auto run = world.NewRun();
    run->ui.helpContext = kNoHelp;
    world.keys.Type(c.keys);
    EXPECT_EQ(PausePrompt(*run), c.stop);
    // The key queue is shared by the cases; a leftover key would answer the next prompt.
    EXPECT_TRUE(world.keys.empty());
    EXPECT_FALSE(run->page.outputPaused);
    EXPECT_EQ(Row(24), "Press any key to stop printing");
    EXPECT_FALSE(Blinks(Cell(1, 24)));
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(Row(row), "") << row;  // no help was drawn
  }
}

TEST_F(PauseAnswer, EscAloneStops) {
  Type("\x1b");
  EXPECT_TRUE(PausePrompt(ctx));
  EXPECT_TRUE(ctx.page.outputPaused);
  EXPECT_EQ(Row(24), "Press <C> to continue or <ESC> to quit :");
}

}  // namespace
}  // namespace corvex::testing
