#pragma once

// The modern dialect's routines: registering a heading under its qualified name,
// opening and closing its scopes, and recording a call. Which routine a use calls is
// resolution.h's; the state machine that finds headings and uses is in analysis.*.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/program_model.h"

namespace corvex {

struct RunContext;

// Pushes an entry of the scope stack named `name`; false when the stack is full.
bool PushScope(RunContext& ctx, std::string_view name, std::int32_t firstLocal);
void PopScope(RunContext& ctx);

// A heading's name has been read (ModernState's heading fields describe it).
// `prototype`: a declaration inside a type body or a unit's interface section (its
// routine has no body here). Registers the heading when `headings`, opens its scopes
// when `declarations`.
void StartRoutine(RunContext& ctx, bool prototype, bool headings, bool declarations);
// The heading being read carries FORWARD or EXTERNAL.
void MarkNoBody(RunContext& ctx);
// The heading and its directives have been read: a routine without a body ends here.
void FinishRoutineHeading(RunContext& ctx);
// Ends the innermost routine, closing the scopes it opened.
void EndRoutine(RunContext& ctx);

// Records a call of `callee` from the current place (in the model, the procedure
// table's calls and the flow chain); returns the page to refer to after the name, or
// 0 for none. `entry` receives the callee's entry in the procedure table (0: none).
std::int32_t RecordModernCall(RunContext& ctx, model::RoutineId callee, std::uint32_t column,
                              std::int16_t& entry);

}  // namespace corvex
