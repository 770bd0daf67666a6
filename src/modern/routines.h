#pragma once

// The modern dialect's routines: registering a heading under its qualified name,
// opening and closing its scopes, and telling which routine a use of a name calls.
// The state machine that finds headings and uses is in modern_analysis.*.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvex {

struct RunContext;

// Pushes an entry of the scope stack named `name`; false when the stack is full.
bool PushScope(RunContext& ctx, std::string_view name, std::int32_t firstLocal);
void PopScope(RunContext& ctx);

// A heading's name has been read. `prototype`: a declaration inside a type body or a
// unit's interface section (its routine has no body here). Registers the heading when
// `headings`, opens its scopes when `declarations`.
void StartRoutine(RunContext& ctx, const std::string& name, bool prototype, bool headings, bool declarations);
// The heading being read carries FORWARD or EXTERNAL.
void MarkNoBody(RunContext& ctx);
// The heading and its directives have been read: a routine without a body ends here.
void FinishRoutineHeading(RunContext& ctx);
// Ends the innermost routine, closing the scopes it opened.
void EndRoutine(RunContext& ctx);

// How a name is used: alone, behind "qualifier.", or behind INHERITED.
enum class CallForm { kPlain, kQualified, kInherited };
// The entry a use of `name` (upper case) calls, or 0. `qualifier` is the name before
// the '.' of a qualified use.
std::int16_t ResolveCall(const RunContext& ctx, std::string_view name, CallForm form, std::string_view qualifier);
// Records a call of `entry` from the current place; returns the page to refer to after
// the name, or 0 for none.
std::int16_t RecordModernCall(RunContext& ctx, std::int16_t entry);

}  // namespace corvex
