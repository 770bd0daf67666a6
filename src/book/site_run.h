#pragma once

// A run that writes a book as an HTML site (--html-dir=DIR): the files are read on every
// core, twice: once for what they declare, once, with every file's declarations known,
// for the names in their code, which become links; each page is written as it is made.

namespace corvex {
struct RunContext;
}

namespace corvex::book {

// Writes the site after start-up; returns the exit status.
int RunSite(RunContext& ctx);

}  // namespace corvex::book
