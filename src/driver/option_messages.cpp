// The messages for an option getopt_long refused: a value given to an option that
// takes none, an unknown short option, an ambiguous long prefix, or an unknown long
// name with the nearest one it may have meant.
#include <algorithm>

#include "driver/option_table.h"

namespace corvex::command_line {
namespace {

// The number of one-character edits (insertions, deletions, changes) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The long option nearest to `typed` (with its "--"), when it is near enough to be
// what was meant: at most half of its letters changed.
std::string NearestLongOption(const std::string& typed) {
  std::string best;
  std::size_t bestDistance = std::string::npos;
  for (const std::string& name : LongOptionsStartingWith("")) {
    const std::size_t distance = EditDistance(typed, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  const std::size_t allowed = std::max<std::size_t>(1, (best.size() - 2) / 2);
  return bestDistance <= allowed ? best : std::string();
}

}  // namespace

std::string RefusedOption(int refused, const std::string& word) {
  if (refused >= kFirstLongCode) {
    if (const std::optional<Given> given = GivenByCode(refused)) {
      return "option '" + given->spelled + "' takes no value";
    }
  }
  if (refused > 0 && refused < kFirstLongCode) {
    return "unknown option '-" + std::string(1, static_cast<char>(refused)) + "'";
  }
  const std::string typed = word.substr(0, word.find('='));
  const std::vector<std::string> candidates =
      typed.size() > 2 ? LongOptionsStartingWith(typed.substr(2)) : std::vector<std::string>();
  if (candidates.size() > 1) {
    std::string message = "option '" + typed + "' is ambiguous; it may be";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      message += (i == 0 ? " " : i + 1 == candidates.size() ? " or " : ", ") + candidates[i];
    }
    return message;
  }
  const std::string nearest = typed.rfind("--", 0) == 0 ? NearestLongOption(typed) : std::string();
  if (!nearest.empty()) return "unknown option '" + typed + "'; did you mean '" + nearest + "'?";
  return "unknown option '" + typed + "'";
}

}  // namespace corvex::command_line
