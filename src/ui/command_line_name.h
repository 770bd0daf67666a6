// The file to list and the disk file name made from the command-line parameter. The
// options themselves are driver/command_line's.
#pragma once

#include <cstddef>
#include <string>

namespace corvex {

struct ListingOptions;

// The file to list from the command-line parameter, cut to `cut` characters; when it
// is not empty, diskFileName becomes its folder (without a leading "./") and its file
// name up to the first "." after the name's first character, followed by ".LST".
std::string TakeCommandLineName(const std::string& parameter, std::size_t cut,
                                ListingOptions& options);

}  // namespace corvex
