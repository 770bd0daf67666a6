#include "modern/dot_commands.h"

#include <string>

#include "analysis/line_classifier.h"
#include "driver/run_context.h"

namespace corvex {

void ApplyModernDotCommands(RunContext& ctx) {
  const std::string& line = ctx.reader.currentLine;
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  if (at + 1 >= line.size() || line[at] != '{' || line[at + 1] != '.') return;
  // The line's first character is program text, not the inside of a comment.
  const CommentState& state = ctx.scan.lineStartCommentState;
  if (state.inBraceComment || state.inParenStarComment) return;
  const std::size_t end = line.find('}', at);
  const std::string command = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
  // A command word: ".PA", ".PN 1", "..INDEX"; a comment such as {...} is none.
  const auto letter = [&](std::size_t k) {
    return k < command.size() && ((command[k] | 0x20) >= 'a' && (command[k] | 0x20) <= 'z');
  };
  const bool word = letter(1) ? letter(2) : command.size() > 1 && command[1] == '.' && letter(2);
  if (!word) return;
  ApplyDotCommands(ctx, command);
}

}  // namespace corvex
