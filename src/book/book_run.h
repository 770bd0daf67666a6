#pragma once

// A run that lists several files as one book: a contents page (each file with its first
// page, then the routines of each file with theirs), then each file from a new page, in
// one page sequence, its heading naming the file and its lines numbered from 1; the
// closing reports after the last file. The pages are laid out by a first pass that writes
// nowhere, so that the contents can name them before they are written.

namespace corvex {
struct CommandLine;
struct RunContext;
}  // namespace corvex

namespace corvex::book {

// True when the command line names a book: several files, --units, or a Lazarus project.
bool IsBookRun(const CommandLine& line);

// Lists the book after start-up; returns the exit status. A book runs as a batch run.
int RunBook(RunContext& ctx);

}  // namespace corvex::book
