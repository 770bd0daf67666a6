// The dialect a run lists in, chosen once from --dialect or CORVEX_DIALECT, and the
// watch that tells a classic batch run when its source looks like Object Pascal. The
// modern rules themselves are in the modern_* files.
#include "analysis/dialect.h"

#include "analysis/word_scan.h"
#include "driver/run_context.h"
#include "text/byte_search.h"
#include "text/identifier_runs.h"

namespace corvex {

std::optional<Dialect> ParseDialect(std::string_view name) {
  if (name == "classic") return Dialect::kClassic;
  if (name == "modern") return Dialect::kModern;
  return std::nullopt;
}

void ChooseDialect(RunContext& ctx) {
  Dialect dialect = Dialect::kClassic;
  bool chosen = true;
  if (ctx.commandLine.dialect) {
    dialect = *ctx.commandLine.dialect;
  } else if (const auto value = ctx.platform.environment.Get("CORVEX_DIALECT"); value && !value->empty()) {
    if (const auto named = ParseDialect(*value)) {
      dialect = *named;
    } else {
      chosen = false;
      ctx.platform.devices.ErrorLine("corvex: CORVEX_DIALECT='" + *value +
                                     "' is neither classic nor modern; listing as classic");
    }
  } else {
    chosen = false;
  }
  ctx.dialect.dialect = dialect;
  ctx.dialect.modern = dialect == Dialect::kModern;
  // Who chose classic needs no advice.
  ctx.dialect.watchForObjectPascal = !chosen && !ctx.interactive;
  ctx.dialect.watchForUtf8 = ctx.dialect.watchForObjectPascal;
}

namespace {

bool SameUpper(std::string_view text, std::size_t at, std::string_view upper) {
  if (at + upper.size() > text.size()) return false;
  for (std::size_t k = 0; k < upper.size(); ++k) {
    auto c = static_cast<unsigned char>(text[at + k]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c != static_cast<unsigned char>(upper[k])) return false;
  }
  return true;
}

}  // namespace

bool ShowsObjectPascalSign(DialectState& state, std::string_view line, std::string_view mask,
                           const LineRuns* runs) {
  const auto programText = [&](std::size_t i) { return i < mask.size() && mask[i] == '0'; };
  // Control bytes other than TAB, FF and CR mean no Object Pascal source; only what
  // stands before the first of them is read.
  const std::size_t size = FindControlByteExcept<'\t', '\f', '\r'>(line, 0);
  const std::string_view text = line.substr(0, size);
  bool sign = false;
  // "//" in program text, or a "{$MODE" directive.
  for (std::size_t i = FindFirstOf<'/', '{'>(text, 0); i < size && !sign; i = FindFirstOf<'/', '{'>(text, i + 1)) {
    sign = text[i] == '/' ? i + 1 < size && text[i + 1] == '/' && programText(i)
                          : i + 1 < size && text[i + 1] == '$' && SameUpper(text, i + 2, "MODE");
  }
  // The words of program text: TRY, CLASS(, and a UNIT heading with a later INTERFACE.
  bool firstWord = true;
  if (!sign) {
    const auto word = [&](std::size_t start, std::size_t end) {
      const std::size_t length = end - start;
      // Only words of 3, 4, 5 and 9 characters tell; of the others only whether the
      // first word of program text has been met.
      if (length >= 10 || ((1U << length) & 0b1000111000U) == 0) {
        if (firstWord && programText(start)) firstWord = false;
        return true;
      }
      if (!programText(start)) return true;
      sign = (length == 3 && SameUpper(text, start, "TRY")) ||
             (length == 5 && end < size && text[end] == '(' && SameUpper(text, start, "CLASS")) ||
             (length == 9 && state.sawUnitHeading && SameUpper(text, start, "INTERFACE"));
      if (length == 4 && firstWord && SameUpper(text, start, "UNIT")) state.sawUnitHeading = true;
      firstWord = false;
      return !sign;
    };
    if (runs != nullptr) {
      ForEachListedRun(*runs, 0, size, 0, word);
    } else {
      ForEachIdentifierRun(text, 0, word);
    }
  }
  if (!sign && size < line.size()) state.notText = true;
  return sign;
}

void WatchForObjectPascal(RunContext& ctx) {
  DialectState& state = ctx.dialect;
  const bool sign = ShowsObjectPascalSign(state, ctx.reader.currentLine, ctx.scan.lineMask,
                                         AnalysedLineRuns(ctx.scan, ctx.reader.currentLine));
  if (state.notText) state.watchForObjectPascal = false;
  if (!sign) return;
  state.watchForObjectPascal = false;
  state.objectPascalNoted = true;
  ctx.platform.devices.ErrorLine("corvex: " + ctx.options.sourceFileName +
                                 " looks like Object Pascal; --dialect=modern lists it better");
}

}  // namespace corvex
