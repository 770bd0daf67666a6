// The state the screens of the user interface share, one record of the run context.
#pragma once

#include <bitset>

namespace corvex {

using KeySet = std::bitset<256>;

// The state the screens of the user interface share.
struct UiState {
  // Which help page Alt-H opens: 0 the main menu, 1..18 a field of the options form.
  int helpContext = 0;
  // Set by ReadValidKey: the character it returned is an extended key's scan code.
  bool lastKeyExtended = false;
  // "P" or "Q" when the main menu returns.
  char menuCommand = 0;
  KeySet cursorKeys;
  KeySet formKeys;
  KeySet nameChars;
};

// helpContext while a listing runs: Alt-H at the pause prompt opens nothing.
inline constexpr int kNoHelp = -1;

}  // namespace corvex
