// Waiting for a key of a given set on the screen, with Alt-H opening help meanwhile.
// The keyboard itself is platform/keyboard's.
#pragma once

#include <string_view>

#include "ui/ui_state.h"

namespace corvex {

struct RunContext;

// Scan codes the user interface acts on.
namespace scan_code {
inline constexpr unsigned char kAltH = 35;
inline constexpr unsigned char kF1 = 59;  // opens help as Alt-H does
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPgUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPgDn = 81;
}  // namespace scan_code

// Waits at (column, row) for a key in `accepted` or any extended key other than
// Alt-H and F1, which open the help screens meanwhile. Sets lastKeyExtended.
unsigned char ReadValidKey(RunContext& ctx, int column, int row, const KeySet& accepted);
// The set of the given characters.
KeySet MakeKeySet(std::string_view characters);
// Every character from 1 to 255: what the field editors read.
KeySet AllKeys();
// Builds the key sets of the options form in `ui`: the cursor keys, the keys that
// leave the form and the characters of a file name.
void BuildKeySets(UiState& ui);

// The main menu's bar in rows 20 to 25; leaves black on green as the current colours.
void ShowCommandBar(RunContext& ctx);
// The options form's bar in rows 20 to 25; leaves red on light grey as the current
// colours, the colours the field editors write in.
void ShowEditBar(RunContext& ctx);

}  // namespace corvex
