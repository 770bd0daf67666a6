#include "ui/key_input.h"

#include "driver/run_context.h"
#include "ui/help_screens.h"

namespace corvex {

KeySet MakeKeySet(std::string_view characters) {
  KeySet set;
  for (const char c : characters) set.set(static_cast<unsigned char>(c));
  return set;
}

unsigned char ReadValidKey(RunContext& ctx, int column, int row, const KeySet& accepted) {
  KeyboardDevice& keyboard = ctx.platform.keyboard;
  for (;;) {
    ctx.ui.lastKeyExtended = false;
    ctx.platform.screen.GotoXY(column, row);
    // Waiting for the byte is the same as polling until one is ready.
    unsigned char key = keyboard.ReadByte();
    if (key == 27 && keyboard.KeyReady()) {
      key = keyboard.ReadByte();
      ctx.ui.lastKeyExtended = true;
      if (key == scan_code::kAltH) {
        ShowHelp(ctx);
        ctx.ui.lastKeyExtended = false;
        key = 0;
      }
    }
    if (key != 0 && (accepted.test(key) || ctx.ui.lastKeyExtended)) return key;
  }
}

namespace {

struct Piece {
  int foreground;
  const char* text;
};

void WritePieces(ScreenModel& screen, std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    screen.SetForeground(piece.foreground);
    screen.Write(piece.text);
  }
}

constexpr int kBlack = 0;
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kLightGrey = 7;
constexpr int kWhite = 15;

void ClearBarRows(ScreenModel& screen) {
  screen.SetBackground(kGreen);
  for (int row = 20; row <= 25; ++row) {
    screen.GotoXY(1, row);
    screen.ClearToEndOfLine();
  }
  screen.GotoXY(1, 20);
}

}  // namespace

void ShowCommandBar(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  ClearBarRows(screen);
  WritePieces(screen, {{kBlack, " Options:   "},
                       {kWhite, "E"},
                       {kBlack, "dit      "},
                       {kWhite, "P"},
                       {kBlack, "rint      "},
                       {kWhite, "Alt-H"},
                       {kBlack, "elp"}});
  screen.Write("\r\n");
  WritePieces(screen, {{kBlack, "            "}, {kRed, "Q"}, {kBlack, "uit      "}, {kWhite, "D"}, {kBlack, "ir"}});
  screen.Write("\r\n\r\n");
  WritePieces(screen, {{kBlack, "            Command >"}});
  screen.SetColors(kBlack, kGreen);
}

void ShowEditBar(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  ClearBarRows(screen);
  screen.Write("\r\n");
  WritePieces(screen, {{kBlack, " Options:   "},
                       {kWhite, "^A"},
                       {kBlack, "   Accept edit screen   "},
                       {kWhite, "Alt-H"},
                       {kBlack, "   To get Help   "}});
  screen.Write("\r\n\r\n");
  screen.SetColors(kRed, kLightGrey);
}

}  // namespace corvex
