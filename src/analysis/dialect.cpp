#include "analysis/dialect.h"

#include "analysis/word_scan.h"
#include "driver/run_context.h"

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

bool ShowsObjectPascalSign(DialectState& state, std::string_view line, std::string_view mask) {
  const auto programText = [&](std::size_t i) { return i < mask.size() && mask[i] == '0'; };
  const std::size_t size = line.size();
  bool firstWord = true;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 32 && c != '\t' && c != '\f' && c != '\r') {
      state.notText = true;  // control bytes: no Object Pascal source
      return false;
    }
    if (c == '/') {
      if (i + 1 < size && line[i + 1] == '/' && programText(i)) return true;
      continue;
    }
    if (c == '{') {
      if (i + 1 < size && line[i + 1] == '$' && SameUpper(line, i + 2, "MODE")) return true;
      continue;
    }
    if (!IsIdentifierChar(c)) continue;
    std::size_t end = i + 1;
    while (end < size && IsIdentifierChar(static_cast<unsigned char>(line[end]))) ++end;
    const std::size_t length = end - i;
    if (programText(i)) {
      if (length == 3 && SameUpper(line, i, "TRY")) return true;
      if (length == 5 && end < size && line[end] == '(' && SameUpper(line, i, "CLASS")) return true;
      if (length == 4 && firstWord && SameUpper(line, i, "UNIT")) state.sawUnitHeading = true;
      if (length == 9 && state.sawUnitHeading && SameUpper(line, i, "INTERFACE")) return true;
      firstWord = false;
    }
    i = end - 1;
  }
  return false;
}

void WatchForObjectPascal(RunContext& ctx) {
  DialectState& state = ctx.dialect;
  const bool sign = ShowsObjectPascalSign(state, ctx.reader.currentLine, ctx.scan.lineMask);
  if (state.notText) state.watchForObjectPascal = false;
  if (!sign) return;
  state.watchForObjectPascal = false;
  state.objectPascalNoted = true;
  ctx.platform.devices.ErrorLine("corvex: " + ctx.options.sourceFileName +
                                 " looks like Object Pascal; --dialect=modern lists it better");
}

}  // namespace corvex
