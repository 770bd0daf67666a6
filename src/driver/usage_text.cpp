// The usage summary of --help.
#include <string>

#include "driver/command_line.h"

namespace corvex {

// Returns the --help text as one raw string literal, with no value computed or filled in, so the
// defaults, number ranges, environment names and exit statuses it states are typed by hand and
// have to be changed here when the program's behaviour changes. Inside the literal, quotes and
// backslashes stand as written and need no escape. Only a closing parenthesis directly followed by
// a double quote ends it, so such a pair in new text would need a delimiter on both ends. The text
// begins right after the opening parenthesis, which avoids a blank first line, and it ends with a
// line break. The columns are aligned with spaces.
std::string UsageText() {
  return R"(Usage: corvex [OPTION]... [FILE]...
List a Pascal program page by page with line numbers, structure bars, marked
reserved words, expanded include files, page references after calls, and
flow, procedure and variable reports. FILE - lists standard input.

On a terminal, with no output named, the options form and menu open. An output
named (-o, --html, --pdf, --text, --print), or a standard input or output that
is no terminal, makes it a batch run: FILE is listed at once; without FILE,
standard input is. Into a pipe or a file, with no output named, the listing goes
to standard output as text.

Modes:
  -b, --batch              list FILE at once, without the menu (on a terminal
                           with no output named: to the printer)
      --menu               the menu, also with an output named or in a pipe
                           (on the controlling terminal)
  -o, --output=FILE        list to the disk file FILE with the printer's codes;
                           a name ending in .html or .htm gives an HTML page,
                           .pdf a PDF, .txt text; - is standard output
      --html=FILE          list to FILE as one HTML page, in which page
                           references and report entries are links
      --pdf=FILE           list to FILE as PDF, the pages as the printer prints
                           them
      --text[=FILE]        list to FILE, or standard output, as UTF-8 text:
                           the printer's pages without its codes, bars as
                           box-drawing characters, a form feed between pages
      --color=WHEN         bold and underline in text as the terminal's codes
                           (for less -R): always, never or auto (on a terminal)
  -s, --screen             list to standard output (wins over --output, --html,
                           --pdf); on a terminal the page references show
                           underlined and the hilited words bold, elsewhere it
                           is text as --text writes it
  -p, --print              list to the printer command, also into a pipe
      --print-as=FORMAT    what the printer command gets: raw (the printer's
                           codes) or pdf; by default raw with a printer
                           definition (corvex.pdf), else pdf
      --paper=SIZE         paper of a PDF: a4 or letter (default: LC_PAPER's)
      --landscape          a PDF on sheets turned sideways
      --two-up             a PDF with two listing pages side by side on each
                           sheet turned sideways

Files made beside the listing from what it found (FILE - is standard output;
given alone, they are all the run writes):
      --tags=FILE          a tags file for vim, Emacs and other editors: every
                           routine, type, constant, variable, field, property
      --json=FILE          a JSON index of the files, routines, types, calls,
                           declarations and uses (docs/corvex-index.schema.json)
      --gtags-filter       answer GNU Global's Pascal plug-in on standard input

Yes/No options (--no-NAME turns each one off):
      --headings           heading block on every page
      --index-numbers      page references after calls of known routines
      --cross-index        procedure cross-reference after the listing
      --includes           expand include files in place
      --flow[=FORM]        flow diagram of the calls from the main program:
                           full (every call's whole subtree; the classic
                           dialect's) or folded (each subtree once; the modern
                           dialect's)
      --callers            report of the routines that call each routine
      --unused             report of the routines that nothing calls
      --line-numbers       global and include line numbers before each line
      --upper              reserved words in upper case
      --hilite             reserved words between the hilite codes
      --variables          variable cross index after the listing
      --structure          structure bars in the left margin

Options with a value:
      --level-limit=N      deepest level of the flow diagram (0 to 99)
      --cpi=N              characters per inch: 10, 12 or 17
      --start-page=N       first page written (0 to 9999)
      --end-page=N         last page written (0 to 9999, not before the first)
      --heap=N             memory for the tables, in 16-byte paragraphs
      --dialect=NAME       classic (the default) or modern: Object Pascal with
                           // comments, units, classes, try and UTF-8 text
  -I, --include-path=DIR   a folder searched for include files (may be given
                           again; searched in order, after the others); -FiDIR
                           and -Fi DIR as in fpc
      --call-graph=FILE    the call graph drawn to FILE: SVG, PNG, PDF or DOT by
                           its ending (given alone, all the run writes)

Books (several FILEs, or one with its units, listed as one book in the modern
dialect unless --dialect says otherwise):
  -u, --units              list FILE with every unit its uses clauses name that
                           the unit path holds (a Lazarus .lpi as FILE: its main
                           file, with its units and search paths)
      --unit-path=DIR      look for units in DIR too (may be given again; '*'
                           in DIR matches folders); -FuDIR and -Fu DIR as in fpc
      --html-dir=DIR       write the book as an HTML site in DIR: index.html with
                           the files and routines, one page per file, each call
                           a link to the routine's line
      --recursive=DIR      with --html-dir: every Pascal file under DIR, each a
                           file of the book (may be given again)

  -h, --help               show this help and exit
  -V, --version            show the version and exit

Short options may be given together (-bs); a long option may be shortened to
any beginning that no other option shares; -- ends the options.

Include directives ({$I name}, (*$I name*) and .FI name, beginning in columns
1 to 5) name files looked for from the working folder, then from the folder of
the file that holds the directive, then from each folder of the include
search path. In the modern dialect {$I name} and {$INCLUDE name} count
anywhere in program text and may nest; the folder of the file that holds the
directive comes first. A batch run warns of each one not found.

Environment:
  SOURCE_DATE_EPOCH        seconds since 1970 (UTC) for the date and time on the pages
  CORVEX_DIALECT           the dialect when --dialect is not given
  CORVEX_INCLUDE_PATH      folders searched for include files after -I, colon-separated
  CORVEX_UNIT_PATH         folders looked for units in after --unit-path (DIR:DIR)
  CORVEX_PRINTER           shell command that takes a printer listing on its input
                           (default: lp -o raw for the printer's codes, lp for PDF)
  CORVEX_PRINT_AS          raw or pdf: what the printer command gets when
                           --print-as is not given
  PATH                     directories searched for corvex.pdf

The classic dialect keeps 7 bits of every byte (8-bit and UTF-8 text change);
--dialect=modern keeps the text as it is.

Exit status: 0 when the listing ran; 2 when FILE was not found; 64 on a usage
error; N after "Runtime error N".
)";
}

}  // namespace corvex
