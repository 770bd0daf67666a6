// The names from the command-line parameter (see command_line_name.h).
#include "ui/command_line_name.h"

#include "driver/options.h"

namespace corvex {

std::string TakeCommandLineName(const std::string& parameter, std::size_t cut,
                                ListingOptions& options) {
  std::string name = parameter.substr(0, cut);
  if (!name.empty()) {
    options.diskFileName = name.substr(0, name.find('.')) + ".LST";
  }
  return name;
}

}  // namespace corvex
