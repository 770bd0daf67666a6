#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/word_scan.h"
#include "modern/includes.h"
#include "platform/byte_io.h"
#include "platform/files.h"
#include "platform/folder_names.h"

namespace corvex {

struct RunContext;

// Where the source lines come from and how they are counted.
struct ReaderState {
  std::string currentLine;  // the line being processed, at most 255 characters
  std::string rawLine;      // the modern dialect's storage for the bytes of a line
  std::int16_t globalLineNumber = 0;
  std::int16_t includeLineNumber = 0;
  bool includeActive = false;
  std::string includeFileName;  // at most 80 characters
  std::unique_ptr<ByteReader> mainFile;
  std::unique_ptr<ByteReader> includeFile;
  // The files opened by include directives since a line was last read from the main
  // file; a directive naming one of them again would repeat forever and is not followed.
  std::vector<FileId> includeChain;
  // The first failed read of an include file that has since been closed.
  int closedIncludeError = 0;
  // The path the include file being read was opened under; its folder is where the
  // names in its own directives are looked for last.
  std::string includeFilePath;
  // Lines read so far from the main file and from the include file being read, for
  // the place a message names.
  int mainLinesRead = 0;
  int includeLinesRead = 0;
  // The include names a warning has been written for: one warning per name.
  std::set<std::string> warnedIncludes;
  // The files whose invisible format characters a warning has been written for.
  std::set<std::string> warnedFormatCharacters;
  // The files no include may be: the printer definition read at start-up, the file a
  // disk listing replaces (an include that is it ends the run), and the regular file
  // that a screen listing goes into (an include that is it is not followed).
  std::optional<FileId> definitionFile;
  std::optional<FileId> diskTarget;
  std::optional<FileId> screenFile;
  FolderNames folders;
  // Folders searched for an include name after the folder of the file that holds the
  // directive: -I/--include-path, then CORVEX_INCLUDE_PATH.
  std::vector<std::string> includeSearchPath;
  // The modern dialect: the include files a deeper one interrupted, and the lines
  // read so far, which is the number of the line being listed (it does not wrap).
  ModernIncludes modernIncludes;
  std::int64_t listedLines = 0;
  bool currentLineAscii = true;  // every byte of currentLine is below 128
  ModernLineNumbers modernNumbers;
};

// The file name that lists standard input.
inline constexpr const char* kStandardInputName = "-";

// Opens the file to list: standard input for "-", else the file of that name.
std::unique_ptr<ByteReader> OpenSourceFile(FileSystem& files, const std::string& name, int* error);

// Takes the include search path from the command line (-I) and CORVEX_INCLUDE_PATH.
void TakeIncludeSearchPath(RunContext& ctx);

// Reads the next line from the include file being read or from the main file.
void ReadSourceLine(RunContext& ctx);
// Looks for an include directive in a listed line and opens the file it names.
void CheckIncludeDirective(RunContext& ctx, const std::string& line);

// Whether one of columns 1 to 5 holds '.', '(' or '{', as every include directive's
// first character does: false for most lines, told inline before any further look.
inline bool MayHoldIncludeDirective(const std::string& line) { return FirstFiveHoldOneOf<'.', '(', '{'>(line); }

// A batch run tells on standard error, once for each name, of an include file it
// could not open (`error`), naming the line of the directive and the file holding it.
void WarnIncludeFailed(RunContext& ctx, const std::string& name, int error, int line, const std::string& holder);

// The error number of the first failed read of a source file, 0 when none failed.
int SourceReadError(const ReaderState& reader);

// Closes the include file being read, keeping the error of a failed read.
void CloseIncludeFile(ReaderState& reader);

// True when the main source file is at its end.
bool MainFileAtEnd(RunContext& ctx);

// The text with every character outside [low, high] removed.
std::string KeepChars(const std::string& text, unsigned char low, unsigned char high);
// The text from its first non-blank character on.
std::string TrimLeadingBlanks(const std::string& text);

// The path under which an include name is opened: the name as written when such a
// path exists, else the name matched the way the original file system matched names
// ("\" as "/", the file name cut after a three-letter extension or at a blank, case
// ignored). When neither is found from the working folder and `folder` (the folder
// of the file holding the directive, ending in "/") is not empty, the same two trials
// are made in that folder. Returns the name as written when nothing matches.
// Each folder is read at most once a run, into `folders`.
std::string ResolveIncludePath(FileSystem& files, FolderNames& folders, const std::string& name,
                               const std::string& folder = std::string());

// The folder part of a path, ending in "/"; empty for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace corvex
