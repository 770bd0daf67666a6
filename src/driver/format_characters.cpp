/*
 * Drops a byte order mark from the first line of a file, then, in a batch run, reports the first
 * invisible format character found in each file.
 */
#include "driver/format_characters.h"

#include <string>

#include "driver/run_context.h"
#include "text/invisible_format.h"

namespace corvex {

void WatchFormatCharacters(RunContext& ctx) {
  ReaderState& reader = ctx.reader;
  std::string& line = reader.currentLine;
  const int lineInFile = reader.includeActive ? reader.includeLinesRead : reader.mainLinesRead;
  // Erased before the search below, which therefore starts on the text proper; the same bytes on a
  // later line are left in place.
  if (lineInFile == 1 && line.compare(0, kInvisibleFormatBytes, "\xEF\xBB\xBF") == 0) {
    line.erase(0, kInvisibleFormatBytes);
  }
  if (ctx.interactive) return;  // the screen shows them; standard error is the terminal's
  const std::size_t at = FindInvisibleFormat(line);
  if (at == line.size()) return;
  const std::string file = reader.includeActive                               ? reader.includeFilePath
                           : ctx.options.sourceFileName == kStandardInputName ? "standard input"
                                                                              : ctx.options.sourceFileName;
  // The insertion fails for a file already in the set, so later lines of that file give no second
  // message.
  if (!reader.warnedFormatCharacters.insert(file).second) return;
  std::string name;
  AppendCodeName(name, InvisibleFormatAt(line, at));
  ctx.platform.devices.ErrorLine("corvex: " + file + ": invisible format character " + name.substr(1, name.size() - 2) +
                                 " on line " + std::to_string(lineInFile) + ", shown as " + name);
}

}  // namespace corvex
