#pragma once

#include "ui/ui_state.h"

namespace corvex {

struct RunContext;

// Scan codes the user interface acts on.
namespace scan_code {
inline constexpr unsigned char kAltH = 35;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPgUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPgDn = 81;
}  // namespace scan_code

// Waits at (column, row) for a key in `accepted` or any extended key other than
// Alt-H, which opens the help screens meanwhile. Sets lastKeyExtended.
unsigned char ReadValidKey(RunContext& ctx, int column, int row, const KeySet& accepted);
KeySet MakeKeySet(std::string_view characters);

void ShowCommandBar(RunContext& ctx);
void ShowEditBar(RunContext& ctx);

}  // namespace corvex
