#pragma once

// Which routine of the listing a use of a name calls, by Object Pascal's scopes: the
// locals of the routines open, the members of the class whose method holds the use
// (and of its ancestors), the nested routines, the unit's routines. A qualified use
// `X.Name` calls a routine of the listing only when X leads to a class, record or
// unit of the listing that has it: `Self`, a type's name, a variable, field or
// parameter declared with such a type, or a chain of them (`FOwner.FList.Add`).
// Anything else (an outside class, an expression before the '.') calls nothing.

#include <string>
#include <string_view>
#include <vector>

#include "model/program_model.h"

namespace corvex {

struct ModernState;

// How a name is used: alone, behind "qualifier.", or behind INHERITED.
enum class CallForm { kPlain, kQualified, kInherited };

// The routine a use of `name` (upper case) calls, or kNone. `chain` holds the names
// before the '.' of a qualified use, left to right (empty when the '.' follows
// anything but a name).
model::RoutineId ResolveModernCall(const ModernState& m, std::string_view name, CallForm form,
                                   const std::vector<std::string>& chain);

// The type of the listing a WITH statement's expression leads to, or kNone: a name or
// a chain of them (as a qualified use's), a cast to a type of the listing (`TFoo(X)`),
// a constructor's call (`TFoo.Create`). `expression`: its names and symbols, upper case.
model::TypeId ModernWithType(const ModernState& m, const std::vector<std::string>& expression);

// Whether `name` (upper case) is a parameter or local of the routines open, which
// shadows any routine of that name.
bool NamesLocal(const ModernState& m, std::string_view name);

// Among the overloads of `callee` (the routines of its name and owner), the first
// that takes `arguments` arguments; `callee` when none does or the count is unknown (-1).
model::RoutineId ChooseOverload(const ModernState& m, model::RoutineId callee, int arguments);

}  // namespace corvex
