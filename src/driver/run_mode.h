#pragma once

// How a run is carried out, from what the user asked and where standard input and
// output go: the menu or a batch run, and the destination a batch run takes when the
// command line names none.

#include <string>

namespace corvex {

struct CommandLine;
struct ListingOptions;
struct RunContext;

struct StandardStreams {
  bool inputIsTerminal = true;
  bool outputIsTerminal = true;
};

// Settles the command line's run mode:
// - an output named (-o, --html, --pdf, --text, --print, --tags, --json), or a standard input or output
//   that is no terminal, makes the run a batch run; --menu keeps the menu, and cannot
//   be given with --batch;
// - a batch run whose standard output is no terminal and that names no output lists to
//   standard output (as text, see ListScreenAsText); on a terminal it prints, as before;
// - a batch run without FILE lists standard input when that is no terminal;
// - --color=auto is on when the text goes to a terminal.
// False, with a message, for options that cannot go together.
bool ResolveRunMode(CommandLine& line, StandardStreams streams, std::string* error);

// A listing to a screen that is no terminal is written as text for people to standard
// output, laid out as the printer's pages (form feeds between them): the options then
// name standard output as the disk file, in the text format.
void ListScreenAsText(ListingOptions& options);

// The form of the printer listing when neither --print-as nor CORVEX_PRINT_AS chose one:
// the printer's own codes when a printer definition was read, else PDF, which every
// print queue of today takes.
void ChoosePrintFormat(RunContext& ctx);

}  // namespace corvex
