// The first pass's reading of the lines inside routine bodies. The pass fills the
// program model and resolves no use, so among statements only the keywords move it
// (blocks open and close, a body ends); the names, numbers and symbols between them
// leave nothing it keeps. A line that begins there is read by its keywords alone, until
// one leads out of the statements: the rest of the line is then read token by token.
#include <algorithm>
#include <cstring>

#include "driver/run_context.h"
#include "modern/line_analysis.h"

namespace corvex {
namespace modern_detail {

bool LineAnalysis::Skimming() {
  if (m_.mode != Mode::kNormal || m_.typed.awaiting) return false;
  return (!m_.blocks.empty() && m_.blocks.back().kind == BlockKind::kAsm) || InStatements();
}

bool LineAnalysis::Skim() {
  if (!m_.fillOnly || !Skimming()) return false;
  // A brace may hold a conditional directive, which every token is read for.
  const std::string& line = ctx_.reader.currentLine;
  if (std::memchr(line.data(), '{', line.size()) != nullptr) return false;
  if (m_.skippedBranches > 0) {
    EndOfLine();
    return true;
  }
  ModernKeywordTokens(upper_, ctx_.scan.lineMask, tokens_);
  for (index_ = 0; index_ < tokens_.size(); ++index_) {
    Take(tokens_[index_]);
    Remember(tokens_[index_]);
    if (Skimming()) continue;
    // Out of the statements: the line's tokens after this keyword, one by one.
    const std::uint16_t end = tokens_[index_].end;
    const bool remembered = qualifier_ == &tokens_[index_];
    ModernTokens(upper_, ctx_.scan.lineMask, tokens_);
    const auto next = std::find_if(tokens_.begin(), tokens_.end(), [&](const Token& t) { return t.begin >= end; });
    const auto first = static_cast<std::size_t>(next - tokens_.begin());
    if (remembered) qualifier_ = first > 0 ? &tokens_[first - 1] : nullptr;
    RunFrom(first);
    return true;
  }
  EndOfLine();
  return true;
}

}  // namespace modern_detail
}  // namespace corvex
