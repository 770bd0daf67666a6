#pragma once

// The modern dialect's include files, as Free Pascal and Delphi read them: {$I name},
// {$INCLUDE name} and (*$I name*) anywhere in program text, any case, with anything
// after the directive; an include file may include others to any depth that is not a
// cycle, and after the inner file the outer one goes on. A name is looked for in the
// folder of the file that holds the directive, then in the working folder, then in
// each folder of the include search path (-I, CORVEX_INCLUDE_PATH); "\" is a folder
// separator, and a name without an extension is also tried with .inc, .pp and .pas.
// The classic dialect's includes are in driver/source_reader.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/number_text.h"
#include "platform/byte_io.h"
#include "platform/files.h"

namespace corvex {

struct RunContext;

// An include file that a directive in it interrupted: it goes on after the inner one.
struct InterruptedInclude {
  std::unique_ptr<ByteReader> file;
  std::string path;
  std::string name;
  int linesRead = 0;
  std::int64_t nextLineNumber = 0;  // the number its next line is listed with
  std::optional<FileId> identity;
};

// The open include files around the one being read (whose reader, name and counters
// stay in ReaderState's include fields, as the classic dialect's one file does).
struct ModernIncludes {
  std::vector<InterruptedInclude> outer;  // outermost first
  std::optional<FileId> mainIdentity;
  std::optional<FileId> innerIdentity;    // the include being read
};

// The columns of the modern dialect's line numbers: as wide as the classic ones, wider
// for the whole listing when its source needs it.
struct ModernLineNumbers {
  int globalWidth = 5;
  int includeWidth = 4;
  // Their texts, counted up from line to line.
  CountedNumberText globalText{5};
  CountedNumberText includeText{4};
};

// Counts the lines of the main file and of the include files it names (a directive in
// a comment counts too: a column is then one wider than needed at worst), and widens
// the number columns to them. Standard input is not read ahead.
void SizeModernLineNumbers(RunContext& ctx);

// The file name an include directive names, or nullopt when `directive` is none: the
// text from "{$" or "(*$" to its closing "}" or "*)" (or to the line's end). The
// directive word is I or INCLUDE in any case, followed by a blank; {$I+}, {$I-} and
// {$I %DATE%} name no file. A name in apostrophes may hold blanks; "\" becomes "/".
std::optional<std::string> IncludeDirectiveName(std::string_view directive);

// The path an include name is opened under, or nullopt when no folder holds it.
// `holderFolder` is the folder of the file that holds the directive ("" for the
// working folder).
std::optional<std::string> FindModernInclude(RunContext& ctx, const std::string& name,
                                             const std::string& holderFolder);

// Reads the next source line: from the innermost open include file, from the one it
// interrupted once it is at its end, at last from the main file. A byte-order mark
// at the start of a file is dropped.
void ReadModernSourceLine(RunContext& ctx);

// Acts on every include directive in the current line's program text, left to right,
// after the line was listed. The line's comment mask must be the current one.
void CheckModernIncludeDirectives(RunContext& ctx);

// True when no open file has a line left.
bool ModernSourceAtEnd(RunContext& ctx);

}  // namespace corvex
