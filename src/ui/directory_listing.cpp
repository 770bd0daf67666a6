// The directory listing screen (see directory_listing.h).
#include "ui/directory_listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/run_context.h"
#include "ui/screen_colours.h"

namespace corvex {
namespace {

constexpr int kCellWidth = 15;
constexpr int kNamesPerLine = 5;
constexpr std::size_t kShownLimit = 20;

// What a name shows: its characters up to the first one that is not printable (the
// end of the name counts as such a character), at most 20 of them. The cut-off
// character shows as a blank cell, so that nothing in a name acts on the screen.
std::string ShownName(const std::string& name, std::size_t* printable) {
  std::size_t n = 0;
  while (n < name.size() && n < kShownLimit) {
    const auto c = static_cast<unsigned char>(name[n]);
    if (c < 32 || c > 126) break;
    ++n;
  }
  *printable = n;
  std::string shown = name.substr(0, n);
  if (n < kShownLimit) shown.push_back(' ');
  return shown;
}

}  // namespace

void ListDirectory(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  // This screen's colours: white on blue, the form's background.
  screen.SetColors(colour::kWhite, colour::kBlue);
  screen.ClearWindow();
  screen.WriteLine("directory list");
  screen.WriteLine("");

  std::vector<std::string> names = ctx.platform.files.ListNames(".");
  std::sort(names.begin(), names.end());
  int count = 0;
  for (const std::string& name : names) {
    ++count;
    std::size_t n = 0;
    const std::string shown = ShownName(name, &n);
    const std::size_t dot = shown.substr(0, n).find('.');
    const int d = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
    int trailing = 3 - static_cast<int>(n) + d;
    if (trailing < 0) trailing = 4;
    const int width = kCellWidth - trailing;
    if (static_cast<int>(shown.size()) <= width) {
      screen.Write(std::string(static_cast<std::size_t>(width) - shown.size(), ' '));
      screen.Write(shown);
    } else {
      // A name too long for its cell keeps the cell's width: it is cut, and a final
      // "~" before the blank end cell says so.
      screen.Write(shown.substr(0, static_cast<std::size_t>(width) - 2) + "~ ");
    }
    if (count % kNamesPerLine != 0) {
      screen.Write(std::string(static_cast<std::size_t>(trailing), ' '));
    } else {
      screen.WriteLine("");
    }
  }
}

}  // namespace corvex
