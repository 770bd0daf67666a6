// The directory listing screen of the menu. Reading the folder is platform/files'.
#pragma once

namespace corvex {

struct RunContext;

// Clears the screen and lists the names in the current directory, five to a line.
// Does not wait for a key.
void ListDirectory(RunContext& ctx);

}  // namespace corvex
