// The main menu's screen and commands (see main_menu.h).
#include "ui/main_menu.h"

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "ui/directory_listing.h"
#include "ui/key_input.h"
#include "ui/options_form.h"
#include "ui/screen_colours.h"

namespace corvex {
namespace {

char UpperCaseLetter(unsigned char c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Lists the directory and waits for a key, which is handed back as the next command.
char ShowDirectory(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  KeyboardDevice& keyboard = ctx.platform.keyboard;
  ListDirectory(ctx);
  screen.WriteLine("");
  screen.SetForeground(colour::kBlinkingWhite);
  screen.WriteLine(" Press any key to continue  :");
  screen.SetForeground(colour::kWhite);
  auto command = static_cast<char>(keyboard.ReadByte());
  if (keyboard.KeyReady()) command = static_cast<char>(keyboard.ReadByte());
  DrawOptionsForm(ctx);
  ShowOptionValues(ctx);
  return command;
}

}  // namespace

void MainMenu(RunContext& ctx) {
  UiState& ui = ctx.ui;
  ui.helpContext = 0;
  BuildKeySets(ui);
  ApplyCommandLineName(ctx, kMenuNameCut);  // whole: a cut path names another file
  DrawOptionsForm(ctx);
  ShowOptionValues(ctx);

  // Ctrl-C and Esc end the program as Q does.
  const KeySet commands = MakeKeySet("EeDdQqPp\x03\x1b");
  ui.menuCommand = ctx.options.sourceFileName.empty() ? 'E' : 0;
  while (ui.menuCommand != 'Q' && ui.menuCommand != 'P') {
    if (ui.menuCommand == 'E') EditOptionsForm(ctx);
    // The extended-key flag is not looked at: a scan code acts as the letter it equals.
    const unsigned char key = ReadValidKey(ctx, 23, 23, commands);
    const bool quits = !ui.lastKeyExtended && (key == 3 || key == 27);
    ui.menuCommand = quits ? 'Q' : UpperCaseLetter(key);
    if (ui.menuCommand == 'D') ui.menuCommand = ShowDirectory(ctx);
  }
  ctx.platform.screen.SetColors(colour::kWhite, colour::kBlack);
}

}  // namespace corvex
