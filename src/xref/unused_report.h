// The report of routines never called (--unused): the routines that no routine (other
// than itself) and no main block of the listing calls, in the order of the procedure
// cross-reference; and apart from them the entry points, which are called from outside
// the listing, each with the reason: an override (or message handler), an operator, an
// event handler (published, or a method taking only Sender: TObject), a routine
// exported from a library, or an interface routine of a unit listed alone. Overloads
// of one name are called when one of them is.
#pragma once

#include <string_view>
#include <vector>

#include "model/program_model.h"

namespace corvex {

struct RunContext;

// Why a routine is called from outside the listing, or empty when it is not.
std::string_view EntryPointReason(const model::ProgramModel& program, const model::Routine& routine);

// Whether something other than the routine itself calls it (or one of its overloads).
std::vector<bool> CalledFromElsewhere(const model::ProgramModel& program);

void PrintUnusedReport(RunContext& ctx);

}  // namespace corvex
