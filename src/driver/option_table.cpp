// Finding an option of the table by the code getopt_long gives for it, or by the
// beginning of its long name.
#include "driver/option_table.h"

namespace corvex::command_line {

std::optional<Given> GivenByCode(int code) {
  Given given;
  if (code >= kFirstLongCode && code < LongCode(kOptionCount, false)) {
    const int row = (code - kFirstLongCode) / 2;
    given.row = &kOptions[row];
    given.yes = (code - kFirstLongCode) % 2 == 0;
    given.spelled = std::string(given.yes ? "--" : "--no-") + given.row->name;
    return given;
  }
  for (const OptionRow& row : kOptions) {
    if (row.shortName != 0 && row.shortName == code) {
      given.row = &row;
      given.spelled = std::string("-") + row.shortName;
      return given;
    }
  }
  return std::nullopt;
}

std::vector<std::string> LongOptionsStartingWith(const std::string& typed) {
  std::vector<std::string> names;
  for (const OptionRow& row : kOptions) {
    for (const bool negated : {false, true}) {
      if (negated && !HasNoForm(row.takes)) continue;
      const std::string name = std::string(negated ? "no-" : "") + row.name;
      if (name.compare(0, typed.size(), typed) == 0) names.push_back("--" + name);
    }
  }
  return names;
}

}  // namespace corvex::command_line
