#pragma once

// The Pascal dialect a run lists by: classic (the default) or modern (Object Pascal as
// written today). Chosen once per run; every piece that reads source text asks it here.
// Also the test that tells a classic run its source plainly is Object Pascal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvex {

struct LineRuns;

struct RunContext;

enum class Dialect : std::uint8_t { kClassic, kModern };

// The dialect of the run, and the classic run's watch for Object Pascal.
struct DialectState {
  Dialect dialect = Dialect::kClassic;
  bool modern = false;  // dialect == kModern, asked on every line
  // Batch runs in classic that no option or variable chose: a line showed an Object
  // Pascal sign and the note was given.
  bool watchForObjectPascal = false;
  bool watchForUtf8 = false;  // the same runs, until a line held UTF-8 text
  bool objectPascalNoted = false;
  bool sawUnitHeading = false;  // a line began with UNIT (INTERFACE then tells)
  bool notText = false;         // a line held control bytes: the watch ends
};

// "classic" or "modern" as a dialect; nullopt for any other text.
std::optional<Dialect> ParseDialect(std::string_view name);

// Chooses the run's dialect: --dialect wins, then CORVEX_DIALECT; classic otherwise. A
// CORVEX_DIALECT that names no dialect is told on standard error and left aside.
void ChooseDialect(RunContext& ctx);

// Whether the analysed line (with its classic comment mask) shows a sign of Object
// Pascal: a "//" in program text, a {$mode} directive, UNIT followed by INTERFACE, a
// CLASS( or a TRY in program text. A line with control bytes other than TAB, form
// feed and carriage return shows none, and sets notText. `runs`, unless nullptr, lists
// the line's runs of identifier characters.
bool ShowsObjectPascalSign(DialectState& state, std::string_view line, std::string_view mask,
                           const LineRuns* runs = nullptr);

// In a classic batch run, gives the one note on standard error at the first line that
// shows a sign of Object Pascal.
void WatchForObjectPascal(RunContext& ctx);

}  // namespace corvex
