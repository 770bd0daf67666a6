#include "ui/main_menu.h"

#include "driver/run_context.h"
#include "ui/ui_fixture.h"
#include "version.h"

namespace corvex::testing {
namespace {

class MainMenuTest : public UiTest {
 protected:
  MainMenuTest() { ctx.commandLine.file = "prog.pas"; }
  // Runs the menu over the typed keys, which must all be used.
  char Run(std::string_view keys) {
    Type(keys);
    MainMenu(ctx);
    EXPECT_TRUE(world.keys.empty());
    return ctx.ui.menuCommand;
  }
};

TEST_F(MainMenuTest, WithAFileTheMenuWaitsAtTheCommandPrompt) {
  ctx.options.listToDisk = true;
  EXPECT_EQ(Run("p"), 'P');
  EXPECT_EQ(ctx.options.sourceFileName, "prog.pas");
  EXPECT_EQ(ctx.options.diskFileName, "prog.LST");
  EXPECT_EQ(Row(4), "  File to list <prog.pas                 >");
  EXPECT_EQ(Row(8), "  list to disk ?         (Yes)  <prog.LST                 >");
  EXPECT_EQ(world.screen.attribute(), 0x0F);  // white on black
  EXPECT_EQ(ctx.ui.helpContext, 0);
}

// The name is taken whole, however long: a cut path would name another file.
TEST_F(MainMenuTest, TheCommandLineNameIsTakenWholeAndOutputWins) {
  ctx.commandLine.file = "../some/folder/inventory.pas";
  EXPECT_EQ(Run("Q"), 'Q');
  EXPECT_EQ(ctx.options.sourceFileName, "../some/folder/inventory.pas");
  EXPECT_EQ(ctx.options.diskFileName, "../some/folder/inventory.LST");
  ctx.commandLine.output = "listing.txt";
  EXPECT_EQ(Run("Q"), 'Q');
  EXPECT_EQ(ctx.options.diskFileName, "listing.txt");
}

TEST_F(MainMenuTest, WithoutAFileTheFormOpensForEditingAtOnce) {
  ctx.commandLine.file.reset();
  EXPECT_EQ(Run("demo.pas\x01P"), 'P');
  EXPECT_EQ(ctx.options.sourceFileName, "demo.pas");
  EXPECT_EQ(ctx.options.diskFileName, "Data.lst");
}

TEST_F(MainMenuTest, CommandKeysPlainAndExtended) {
  const struct {
    std::string keys;
    char command;
  } cases[] = {
      {"P", 'P'},
      {"q", 'Q'},
      {Extended(80), 'P'},                    // Down
      {Extended(112), 'P'},                   // Alt-F9
      {Extended(81), 'Q'},                    // PgDn
      {Extended(113), 'Q'},                   // Alt-F10
      {"xyz\r" + std::string("Q"), 'Q'},  // keys that are no commands are dropped
      {Extended(72) + Extended(75) + "p", 'P'},  // Up, Left do nothing
      {"\x1b", 'Q'},                             // Esc and Ctrl-C end it as Q does
      {"\x03", 'Q'},
      {Extended(59) + " p", 'P'},  // F1 opens the help as Alt-H does; a key closes it
      {"e\x01"
       "Q",
       'Q'},  // e opens the form, ^A leaves it
      {Extended(101) + "\x01"
                       "Q",
       'Q'},  // Ctrl-F8 opens it too
  };
  for (const auto& c : cases) {
    auto run = world.NewRun();
    ctx.commandLine.file = "prog.pas";
    run->commandLine = ctx.commandLine;
    world.keys.Type(c.keys);
    MainMenu(*run);
    EXPECT_EQ(run->ui.menuCommand, c.command) << c.keys;
    EXPECT_TRUE(world.keys.empty()) << c.keys;
  }
}

TEST_F(MainMenuTest, TheDirectoryAndTheKeyThatEndsItsPause) {
  world.files.files["prog.pas"] = "";
  const struct {
    std::string keys;   // the command and the key that ends the pause
    std::string later;  // keys pressed after that
    char command;
  } cases[] = {
      {"DP", "", 'P'},
      {"dQ", "", 'Q'},
      {Extended(68) + "P", "", 'P'},   // F10 lists the directory
      {Extended(100) + "Q", "", 'Q'},  // Ctrl-F7 too
      {"D" + Extended(81), "", 'Q'},   // PgDn at the pause ends the program
      {"D" + Extended(80), "", 'P'},   // Down starts the listing
      {"DE", "\x01Q", 'Q'},            // E opens the form at once
      {"Dp", "q", 'Q'},                // a lower-case letter only returns to the prompt
      {"Dq", "P", 'P'},
      {"D\x1b", "Q", 'Q'},             // Esc alone too
      {"D" + Extended(35), "P", 'P'},  // Alt-H at the pause opens no help
  };
  for (const auto& c : cases) {
    auto run = world.NewRun();
    run->commandLine.file = "prog.pas";
    world.keys.Type(c.keys);
    world.keys.Type(c.later, 1);
    EXPECT_NO_THROW(MainMenu(*run)) << c.keys;
    EXPECT_EQ(run->ui.menuCommand, c.command) << c.keys;
    EXPECT_TRUE(world.keys.empty()) << c.keys;
  }
}

TEST_F(MainMenuTest, AfterTheDirectoryTheFormIsDrawnAgainWithItsValues) {
  ctx.options.showProgramFlow = true;
  ctx.options.flowLevelLimit = 7;
  Type("D");
  Type("x", 0);
  // Stop while the menu waits for its next command.
  EXPECT_THROW(MainMenu(ctx), KeyScriptExhausted);
  EXPECT_EQ(Row(1), std::string("              Pascal Program Corvex   Version ") + corvex::kVersion);
  EXPECT_EQ(Row(4), "  File to list <prog.pas                 >");
  EXPECT_EQ(Row(12),
            "  Included files         (Yes)    Show program flow  (Yes)  Level limit :   7");
  EXPECT_EQ(Row(23), "            Command >");
  EXPECT_EQ(world.screen.CursorColumn(), 23);
  EXPECT_EQ(world.screen.CursorRow(), 23);
}

TEST_F(MainMenuTest, TheDirectoryPauseShowsItsPromptAfterTheList) {
  world.files.files["prog.pas"] = "";
  Type("D");
  EXPECT_THROW(MainMenu(ctx), KeyScriptExhausted);  // waiting at the pause
  EXPECT_EQ(Row(1), "directory list");
  EXPECT_EQ(Row(3), "          .              ..         prog.pas");
  EXPECT_EQ(Row(4), " Press any key to continue  :");
  EXPECT_TRUE(Blinks(Cell(2, 4)));
  EXPECT_EQ(Foreground(Cell(2, 4)), 15);
  EXPECT_EQ(world.screen.CursorRow(), 5);
}

TEST_F(MainMenuTest, AltHAtTheCommandPromptOpensTheMainMenuHelp) {
  Type(Extended(35));
  EXPECT_THROW(MainMenu(ctx), KeyScriptExhausted);  // waiting in help
  EXPECT_EQ(Row(15), "Main menu options:");
  EXPECT_EQ(Background(Cell(1, 15)), 4);
}

}  // namespace
}  // namespace corvex::testing
