#include "book/outside_calls.h"

namespace corvex::book {
namespace {

std::int16_t PageIn(const UnitScope& unit, const std::string& key, std::int32_t* target) {
  const auto found = unit.routines.find(key);
  if (found == unit.routines.end()) return 0;
  if (target != nullptr) {
    const auto body = unit.targets.find(key);
    *target = body != unit.targets.end() ? body->second : -1;
  }
  return found->second;
}

}  // namespace

std::int16_t OutsidePage(const OutsideCalls& calls, std::string_view name, bool qualified, std::string_view qualifier,
                         std::int32_t* target) {
  if (target != nullptr) *target = -1;
  if (calls.current >= calls.visible.size()) return 0;
  const std::string key(name);
  const std::vector<std::uint32_t>& visible = calls.visible[calls.current];
  if (!qualified) {
    if (calls.own[calls.current].count(key) != 0) return 0;
    for (const std::uint32_t unit : visible) {
      if (const std::int16_t page = PageIn(calls.files[unit], key, target)) return page;
    }
    return 0;
  }
  const std::string owner(qualifier);
  for (const std::uint32_t unit : visible) {
    const UnitScope& scope = calls.files[unit];
    if (scope.key == owner) return PageIn(scope, key, target);
    if (scope.types.count(owner) != 0) return PageIn(scope, owner + "." + key, target);
  }
  // A variable, field or parameter: the type it was declared with.
  const UnitScope& here = calls.files[calls.current];
  if (here.typedNames == nullptr) return 0;
  const auto typed = here.typedNames->find(owner);
  if (typed == here.typedNames->end()) return 0;
  for (const std::uint32_t unit : visible) {
    const UnitScope& scope = calls.files[unit];
    if (scope.types.count(typed->second) != 0) return PageIn(scope, typed->second + "." + key, target);
  }
  return 0;
}

}  // namespace corvex::book
