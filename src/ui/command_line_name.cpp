// The names from the command-line parameter (see command_line_name.h).
#include "ui/command_line_name.h"

#include "driver/options.h"

namespace corvex {

std::string TakeCommandLineName(const std::string& parameter, std::size_t cut,
                                ListingOptions& options) {
  std::string name = parameter.substr(0, cut);
  if (!name.empty()) {
    // The folder is kept (a leading "./" is dropped) and the file's name is cut at its
    // first "." after its first character, so that ./x.pas gives x.LST and .hidden.pas
    // gives .hidden.LST.
    const std::size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    while (folder.rfind("./", 0) == 0) folder.erase(0, 2);
    options.diskFileName = folder + file.substr(0, file.find('.', 1)) + ".LST";
  }
  return name;
}

}  // namespace corvex
