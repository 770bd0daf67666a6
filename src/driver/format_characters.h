// The modern dialect's watch for the invisible format characters of a source line
// (text/invisible_format.h): the writers show them by name, and a batch run says once
// for each file where the first of them stands.
#pragma once

namespace corvex {

struct RunContext;

// Looks at the line just read (the reader's current line, as UTF-8 text). A byte order
// mark that begins a file is no text and is dropped from its first line.
void WatchFormatCharacters(RunContext& ctx);

}  // namespace corvex
