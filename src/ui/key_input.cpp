// Key waits and key sets (see key_input.h).
#include "ui/key_input.h"

#include "driver/run_context.h"
#include "ui/help_screens.h"
#include "ui/screen_colours.h"

namespace corvex {
namespace {

// Clears rows 20 to 25 to green and leaves the whole screen as the output region.
void ClearBarRows(ScreenModel& screen) {
  // The background is set first so that the clearing paints it, and the window confines the
  // clearing to the bar's rows.
  screen.SetBackground(colour::kGreen);
  screen.SetWindow(1, 20, ScreenModel::kColumns, ScreenModel::kRows);
  screen.ClearWindow();
  screen.FullWindow();
  screen.GotoXY(1, 20);
}

void WriteIn(ScreenModel& screen, int foreground, std::string_view text) {
  screen.SetForeground(foreground);
  screen.Write(text);
}

}  // namespace

// Callers must look at lastKeyExtended before they read the result as a character, because an
// extended key is returned whether or not its code is in `accepted`.
unsigned char ReadValidKey(RunContext& ctx, int column, int row, const KeySet& accepted) {
  UiState& ui = ctx.ui;
  KeyboardDevice& keyboard = ctx.platform.keyboard;
  ui.lastKeyExtended = false;
  for (;;) {
    // Placed again on each pass, so the cursor is back at the field after help or a refused key.
    ctx.platform.screen.GotoXY(column, row);
    // The wait: the keyboard blocks until a key comes.
    unsigned char key = keyboard.ReadByte();
    // An extended key arrives as 27 followed by its scan code. A 27 with nothing waiting behind it
    // is the Esc key itself.
    if (key == 27 && keyboard.KeyReady()) {
      key = keyboard.ReadByte();
      ui.lastKeyExtended = true;
      if (key == scan_code::kAltH || key == scan_code::kF1) {
        ShowHelp(ctx);
        // Help is handled here and not returned: with the flag down and the key 0, the test below
        // fails and the wait starts over.
        ui.lastKeyExtended = false;
        key = 0;
      }
    }
    if (ui.lastKeyExtended || (key != 0 && accepted[key])) return key;
  }
}

KeySet MakeKeySet(std::string_view characters) {
  KeySet set;
  // The cast keeps characters above 127 from becoming negative, and so huge, positions where char
  // is signed.
  for (const char c : characters) set.set(static_cast<unsigned char>(c));
  return set;
}

KeySet AllKeys() {
  KeySet set;
  set.set();
  // ReadValidKey uses 0 for a key it has already dealt with, so 0 stays out of the set.
  set.reset(0);
  return set;
}

void BuildKeySets(UiState& ui) {
  ui.cursorKeys = MakeKeySet("\x04\x05\x0a\x0b\x0c\x18");  // ^D ^E ^J ^K ^L ^X
  ui.formKeys = MakeKeySet("\x01\x1b\x0d");                // ^A Esc Enter
  ui.nameChars.reset();
  // The range runs from code 32 to 122, which takes in the digits, both letter cases, "." and "/"
  // but not the braces, "|" or "~".
  for (int c = ' '; c <= 'z'; ++c) ui.nameChars.set(static_cast<std::size_t>(c));
}

void ShowCommandBar(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  ClearBarRows(screen);
  WriteIn(screen, colour::kBlack, " Options:   ");
  WriteIn(screen, colour::kWhite, "E");
  WriteIn(screen, colour::kBlack, "dit      ");
  WriteIn(screen, colour::kWhite, "P");
  WriteIn(screen, colour::kBlack, "rint      ");
  WriteIn(screen, colour::kWhite, "Alt-H");
  WriteIn(screen, colour::kBlack, "elp");
  screen.WriteLine("");
  WriteIn(screen, colour::kBlack, "            ");
  WriteIn(screen, colour::kRed, "Q");
  WriteIn(screen, colour::kBlack, "uit      ");
  WriteIn(screen, colour::kWhite, "D");
  WriteIn(screen, colour::kBlack, "ir");
  screen.WriteLine("");
  screen.WriteLine("");
  // The prompt lands in row 23 and fills columns 1 to 21; MainMenu waits for its key at column 23
  // of that row, so the two must move together.
  screen.Write("            Command >");
}

void ShowEditBar(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  ClearBarRows(screen);
  screen.WriteLine("");
  WriteIn(screen, colour::kBlack, " Options:   ");
  WriteIn(screen, colour::kWhite, "^A");
  WriteIn(screen, colour::kBlack, "   Accept edit screen   ");
  WriteIn(screen, colour::kWhite, "Alt-H");
  WriteIn(screen, colour::kBlack, "   To get Help   ");
  screen.WriteLine("");
  screen.WriteLine("");
  // Set last, since the bar's own text has changed the foreground and the field editors set no
  // colours themselves.
  screen.SetColors(colour::kRed, colour::kLightGrey);
}

}  // namespace corvex
