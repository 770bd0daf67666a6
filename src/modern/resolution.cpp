/*
 * Turns a name into the routine or type of the listing it stands for, by walking the open WITHs,
 * locals, routines and blocks that ModernState keeps as stacks, innermost at the back. Resolve
 * narrows the model's routines to those sharing the last name part, then tries scope after scope;
 * the first scope that knows the name decides, even when the answer is kNone. Qualifiers and WITH
 * expressions go through First for the leading name and Follow for the rest, passing a Meaning
 * along. ChooseOverload is a separate step that picks by argument count.
 */
#include "modern/resolution.h"

#include <algorithm>

#include "modern/analysis.h"

namespace corvex {
namespace {

using model::kNone;
using model::RoutineId;
using model::TypeId;

// Where a name before a '.' leads.
struct Meaning {
  enum class Kind { kUnknown, kType, kUnit } kind = Kind::kUnknown;
  TypeId type = kNone;
};

class Resolver {
 public:
  explicit Resolver(const ModernState& m) : m_(m), model_(m.model), routines_(m.model.file.routines) {}

  RoutineId Resolve(std::string_view name, CallForm form, const std::vector<std::string>& chain) {
    const auto found = model_.routinesByLastPart.find(std::string(name));
    if (found == model_.routinesByLastPart.end()) return kNone;
    // MethodOf and Global read this list through the pointer, so it must be set before either is
    // called; WithType leaves it null and uses neither.
    candidates_ = &found->second;
    switch (form) {
      case CallForm::kInherited:
        // Starting at the parent skips the class's own override. Outside any class kNone passes
        // through both steps and nothing is called.
        return MethodOf(Parent(OwnType()));
      case CallForm::kQualified: {
        if (chain.empty()) return kNone;
        const Meaning meaning = Evaluate(chain);
        if (meaning.kind == Meaning::Kind::kType) return MethodOf(meaning.type);
        if (meaning.kind == Meaning::Kind::kUnit) return Global();
        return kNone;
      }
      case CallForm::kPlain:
        break;
    }
    // The members of the types of the WITH statements open come first, the innermost
    // first (of `WITH A, B DO`, B's).
    for (auto with = m_.withs.rbegin(); with != m_.withs.rend(); ++with) {
      for (auto type = with->types.rbegin(); type != with->types.rend(); ++type) {
        if (*type == kNone) continue;
        // A field hides routines of the same name further out, so the search ends here.
        if (FindMember(*type, name) != nullptr) return kNone;  // a field or property
        if (const RoutineId method = MethodOf(*type); method != kNone) return method;
      }
    }
    if (FindLocal(name) != nullptr) return kNone;  // a local name shadows the routine
    // A routine nested in one of the routines open, the innermost first.
    for (auto open = m_.routines.rbegin(); open != m_.routines.rend(); ++open) {
      for (const RoutineId id : *candidates_) {
        // Unit-level routines have outer kNone, so an open routine without an id would match them
        // if the first test were missing. A recursive call is found one level up: INNER inside
        // OUTER matches when the walk reaches OUTER.
        if (open->id != kNone && routines_[id].outer == open->id && routines_[id].owner == kNone) return id;
      }
    }
    const TypeId own = OwnType();
    if (own != kNone) {
      if (FindMember(own, name) != nullptr) return kNone;  // a field or property
      if (const RoutineId method = MethodOf(own); method != kNone) return method;
    }
    return Global();
  }

 private:
  // The class whose code is being read. A routine nested in a method has no class of its own, so
  // the walk goes outward to the method; failing that, the innermost block with an owner decides.
  TypeId OwnType() const {
    for (auto open = m_.routines.rbegin(); open != m_.routines.rend(); ++open) {
      if (open->id != kNone && open->id < routines_.size() && routines_[open->id].owner != kNone) {
        return routines_[open->id].owner;
      }
      // The name's class part serves when the model gives no owner. If it names no known type the
      // walk still ends, so no outer class is taken instead.
      if (!ClassPartOf(open->name).empty()) return ModelTypeNamed(model_, ClassPartOf(open->name));
    }
    for (auto block = m_.blocks.rbegin(); block != m_.blocks.rend(); ++block) {
      if (!block->owner.empty()) return ModelTypeNamed(model_, block->owner);
    }
    return kNone;
  }

  // A parent key leading back to the type itself counts as no parent.
  TypeId Parent(TypeId type) const {
    if (type == kNone) return kNone;
    const std::string& parent = model_.file.types[type].parentKey;
    const TypeId up = parent.empty() ? kNone : ModelTypeNamed(model_, parent);
    return up == type ? kNone : up;
  }

  // The method of `type` or of its nearest ancestor that has one.
  RoutineId MethodOf(TypeId type) const {
    // The limit of 64 types ends the walk when parents form a ring, such as A under B under A.
    // Among overloads in one class the first in the list is returned.
    for (int steps = 0; type != kNone && steps < 64; ++steps, type = Parent(type)) {
      for (const RoutineId id : *candidates_) {
        if (routines_[id].owner == type) return id;
      }
    }
    return kNone;
  }

  // A routine of the unit that is no method and is nested in none.
  RoutineId Global() const {
    // The key's class part is tested, not the owner, so a method whose class has no type in the
    // model is not taken for a plain routine.
    for (const RoutineId id : *candidates_) {
      if (routines_[id].outer == kNone && ClassPartOf(routines_[id].key).empty()) return id;
    }
    return kNone;
  }

  // Searching from the back makes an inner routine's parameter or local hide an outer one of the
  // same name.
  const ModernName* FindLocal(std::string_view key) const {
    for (auto local = m_.locals.rbegin(); local != m_.locals.rend(); ++local) {
      if (local->key == key) return &*local;
    }
    return nullptr;
  }

  // The type key of a field or property of `type` or its ancestors.
  const std::string* FindMember(TypeId type, std::string_view key) const {
    const std::string name(key);
    for (int steps = 0; type != kNone && steps < 64; ++steps, type = Parent(type)) {
      const auto& members = model_.members[type];
      if (const auto found = members.find(name); found != members.end()) return &found->second;
    }
    return nullptr;
  }

  Meaning TypeMeaning(std::string_view typeKey) const {
    TypeId type = ModelTypeNamed(model_, typeKey);
    if (type == kNone && !typeKey.empty()) {
      // A type of elsewhere that a helper of the listing helps.
      const auto helper = model_.helpersOf.find(std::string(LastPartOf(typeKey)));
      if (helper != model_.helpersOf.end()) type = helper->second;
    }
    return type == kNone ? Meaning{} : Meaning{Meaning::Kind::kType, type};
  }

  // Looks up the leading name of a chain. The first declaration found decides even if its type is
  // unknown: a local X of an outside type yields kUnknown, and a global X is not tried.
  Meaning First(const std::string& name) const {
    const TypeId own = OwnType();
    if (name == "SELF") return own == kNone ? Meaning{} : Meaning{Meaning::Kind::kType, own};
    for (auto with = m_.withs.rbegin(); with != m_.withs.rend(); ++with) {
      for (auto type = with->types.rbegin(); type != with->types.rend(); ++type) {
        if (*type == kNone) continue;
        if (const std::string* member = FindMember(*type, name)) return TypeMeaning(*member);
      }
    }
    if (const ModernName* local = FindLocal(name)) return TypeMeaning(local->typeKey);
    if (own != kNone) {
      if (const std::string* member = FindMember(own, name)) return TypeMeaning(*member);
    }
    if (const auto global = m_.globals.find(name); global != m_.globals.end()) return TypeMeaning(global->second);
    if (const TypeId type = ModelTypeNamed(model_, name); type != kNone) return Meaning{Meaning::Kind::kType, type};
    const std::string& unit = model_.file.files.empty() ? name : model_.file.files.front().unitKey;
    if (!unit.empty() && unit == name) return Meaning{Meaning::Kind::kUnit, kNone};
    return Meaning{};
  }

  // Needs a non-empty chain. First uses up chain[0], so Follow starts at 1: for FOWNER.FLIST the
  // type of FOWNER is found, then FLIST is sought in it.
  Meaning Evaluate(const std::vector<std::string>& chain) const { return Follow(First(chain.front()), chain, 1); }

 public:
  TypeId WithType(const std::vector<std::string>& pieces) const {
    const auto isName = [](const std::string& piece) {
      const auto c = static_cast<unsigned char>(piece.front());
      return c == '_' || c == '&' || (c >= 'A' && c <= 'Z') || c >= 0x80;
    };
    if (pieces.empty() || !isName(pieces.front())) return kNone;
    Meaning meaning;
    std::size_t k = 0;
    if (pieces.size() >= 3 && pieces[1] == "(") {
      // TFOO(X): a cast to a type of the listing, maybe followed by members.
      const TypeId cast = ModelTypeNamed(model_, pieces.front());
      if (cast == kNone) return kNone;
      // Finds the bracket that closes the cast, counting round and square ones together. For TFOO
      // ( A [ 1 ] ) . B the depth goes 1, 2, 1, 0 at pieces 1, 3, 5 and 6, and k then moves to the
      // '.' at 7.
      int depth = 0;
      for (k = 1; k < pieces.size(); ++k) {
        if (pieces[k] == "(" || pieces[k] == "[") ++depth;
        if ((pieces[k] == ")" || pieces[k] == "]") && --depth == 0) break;
      }
      if (k >= pieces.size()) return kNone;
      meaning = Meaning{Meaning::Kind::kType, cast};
      ++k;
    }
    // The rest: NAME(.NAME)*, after the cast: (.NAME)*.
    std::vector<std::string> chain;
    // Names and dots must alternate, and `dot` says which is due. An index, a call or an operator
    // breaks the turn and gives kNone.
    for (bool dot = k > 0; k < pieces.size(); dot = !dot, ++k) {
      if (dot != (pieces[k] == ".") || (!dot && !isName(pieces[k]))) return kNone;
      if (!dot) chain.push_back(pieces[k]);
    }
    if (chain.empty()) return meaning.kind == Meaning::Kind::kType ? meaning.type : kNone;
    const bool cast = meaning.kind == Meaning::Kind::kType;
    const Meaning full = cast ? Follow(meaning, chain, 0) : Evaluate(chain);
    if (full.kind == Meaning::Kind::kType) return full.type;
    // TFOO.CREATE: a constructor of a type of the listing makes one of that type; CREATE
    // is one, listed or inherited from outside.
    const std::vector<std::string> head(chain.begin(), chain.end() - 1);
    // An empty head without a cast must not reach Evaluate, which reads the front. For TFOO.CREATE
    // the head is TFOO, so the result is TFOO.
    const Meaning before = cast ? Follow(meaning, head, 0) : head.empty() ? Meaning{} : Evaluate(head);
    if (before.kind != Meaning::Kind::kType) return kNone;
    if (chain.back() == "CREATE") return before.type;
    const auto found = model_.routinesByLastPart.find(chain.back());
    if (found == model_.routinesByLastPart.end()) return kNone;
    for (const RoutineId id : found->second) {
      // Unlike CREATE, a constructor of another name has to be declared by the type itself; an
      // ancestor's does not count.
      if (routines_[id].kind == model::RoutineKind::kConstructor && routines_[id].owner == before.type) return before.type;
    }
    return kNone;
  }

 private:
  // Where the names chain[from...] lead from `meaning`, member by member.
  Meaning Follow(Meaning meaning, const std::vector<std::string>& chain, std::size_t from) const {
    // After a unit, a name is sought among the globals, then the types. Within a type, a member
    // comes before a nested type.
    for (std::size_t k = from; k < chain.size() && meaning.kind != Meaning::Kind::kUnknown; ++k) {
      const std::string& name = chain[k];
      if (meaning.kind == Meaning::Kind::kUnit) {
        if (const auto global = m_.globals.find(name); global != m_.globals.end()) {
          meaning = TypeMeaning(global->second);
        } else {
          meaning = TypeMeaning(name);
        }
        continue;
      }
      if (const std::string* member = FindMember(meaning.type, name)) {
        meaning = TypeMeaning(*member);
        continue;
      }
      // A type nested in the type.
      const auto nested = model_.typesByKey.find(model_.file.types[meaning.type].key + "." + name);
      meaning = nested != model_.typesByKey.end() ? Meaning{Meaning::Kind::kType, nested->second} : Meaning{};
    }
    return meaning;
  }

  const ModernState& m_;
  const ModernModel& model_;
  const std::vector<model::Routine>& routines_;
  const std::vector<RoutineId>* candidates_ = nullptr;
};

}  // namespace

bool NamesLocal(const ModernState& m, std::string_view name) {
  return std::any_of(m.locals.begin(), m.locals.end(), [&](const ModernName& local) { return local.key == name; });
}

RoutineId ChooseOverload(const ModernState& m, RoutineId callee, int arguments) {
  if (arguments < 0) return callee;
  const ModernModel& model = m.model;
  const model::Routine& chosen = model.file.routines[callee];
  const auto found = model.routinesByLastPart.find(std::string(LastPartOf(chosen.key)));
  if (found == model.routinesByLastPart.end() || found->second.size() < 2) return callee;
  const auto fits = [&](RoutineId id) {
    const ModernModel::Arity& arity = model.arity[id];
    // With 3 parameters of which 1 is optional, 2 or 3 arguments fit: 2 >= 3 - 1 holds, while 1 >=
    // 2 fails.
    return arguments <= arity.parameters && arguments >= arity.parameters - arity.optional;
  };
  if (fits(callee)) return callee;
  for (const RoutineId id : found->second) {
    const model::Routine& other = model.file.routines[id];
    // The list also holds routines of other classes with the same last part, so key and owner must
    // both match.
    if (other.key == chosen.key && other.owner == chosen.owner && fits(id)) return id;
  }
  return callee;
}

TypeId ModernWithType(const ModernState& m, const std::vector<std::string>& expression) {
  return Resolver(m).WithType(expression);
}

RoutineId ResolveModernCall(const ModernState& m, std::string_view name, CallForm form,
                            const std::vector<std::string>& chain) {
  if (!MayBeLastPart(m.model, name)) return kNone;
  return Resolver(m).Resolve(name, form, chain);
}

}  // namespace corvex
