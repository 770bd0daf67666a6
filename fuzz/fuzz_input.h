// How the fuzzer reads an input (see listing_fuzz.cpp): five option bytes, then up to
// three parts split by kSeparator: the source file A.PAS, an include file B.INC that
// the source may name, and a corvex.pdf in the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvex::fuzzing {

inline constexpr std::string_view kSeparator = "\n@@@@\n";

// The forms of the disk file and of the printer's listing an input asks for.
struct Forms {
  bool htmlDisk = false;     // else the printer's bytes, or PDF
  bool pdfDisk = false;
  bool pdfPrinter = false;  // else the printer's bytes
};

struct Input {
  std::vector<std::string> args;
  Forms forms;
  std::string source;
  std::string include;
  bool hasDefinition = false;
  std::string definition;
};

inline Input Decode(const std::uint8_t* data, std::size_t size) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) bits |= (i < size ? std::uint32_t{data[i]} : 0u) << (8 * i);
  // The fifth byte: its lowest bit chooses the modern dialect, the next two the forms
  // of the disk file and of the printer's listing: 0 the printer's bytes for both, 1 an
  // HTML page and the bytes, 2 PDF for both, 3 an HTML page and PDF.
  const bool modern = size > 4 && (data[4] & 1u) != 0;
  const unsigned form = size > 4 ? (data[4] >> 1) & 3u : 0u;
  const std::string_view rest =
      size > 5 ? std::string_view(reinterpret_cast<const char*>(data) + 5, size - 5) : "";

  Input input;
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (parts.size() < 2) {
    const std::size_t at = rest.find(kSeparator, from);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(from, at - from));
    from = at + kSeparator.size();
  }
  parts.push_back(rest.substr(from));
  input.source = parts[0];
  if (parts.size() > 1) input.include = parts[1];
  if (parts.size() > 2) {
    input.hasDefinition = true;
    input.definition = parts[2];
  }

  // Two bits for each of the ten switches: not given, --X, --no-X, not given.
  static const char* const kSwitches[] = {"headings",  "index-numbers", "cross-index", "includes",
                                          "flow",      "line-numbers",  "upper",       "hilite",
                                          "variables", "structure"};
  std::vector<std::string>& args = input.args;
  args.push_back("--batch");
  for (int i = 0; i < 10; ++i) {
    const unsigned choice = (bits >> (2 * i)) & 3u;
    if (choice == 1) args.push_back(std::string("--") + kSwitches[i]);
    if (choice == 2) args.push_back(std::string("--no-") + kSwitches[i]);
  }
  input.forms = Forms{form == 1 || form == 3, form == 2, form >= 2};
  const char* const disk = input.forms.htmlDisk  ? "--html=A.LST"
                           : input.forms.pdfDisk ? "--pdf=A.LST"
                                                 : "--output=A.LST";
  if (input.forms.pdfPrinter) args.push_back("--print-as=pdf");
  switch ((bits >> 20) & 3u) {
    case 0:
      args.push_back(disk);
      break;
    case 1:
      args.push_back("--screen");
      break;
    case 2:
      break;  // the printer
    case 3:
      args.insert(args.end(), {disk, "--screen"});
      break;
  }
  static const char* const kPitches[] = {nullptr, "--cpi=10", "--cpi=12", "--cpi=17"};
  if (const char* pitch = kPitches[(bits >> 22) & 3u]) args.push_back(pitch);
  static const char* const kHeaps[] = {nullptr,       "--heap=1",     "--heap=801",   "--heap=1100",
                                       "--heap=3000", "--heap=65536", "--heap=70000", nullptr};
  if (const char* heap = kHeaps[(bits >> 24) & 7u]) args.push_back(heap);
  switch ((bits >> 27) & 3u) {
    case 1:
      args.push_back("--start-page=2");
      break;
    case 2:
      args.push_back("--end-page=1");
      break;
    case 3:
      args.insert(args.end(), {"--start-page=2", "--end-page=3"});
      break;
    default:
      break;
  }
  static const char* const kLevels[] = {
      nullptr,           "--level-limit=0",  "--level-limit=1",  "--level-limit=2",
      "--level-limit=5", "--level-limit=50", "--level-limit=51", "--level-limit=99"};
  if (const char* level = kLevels[(bits >> 29) & 7u]) args.push_back(level);
  // Named either way: a classic run that names no dialect may give a note on its source.
  args.push_back(modern ? "--dialect=modern" : "--dialect=classic");
  args.push_back("A.PAS");
  return input;
}

}  // namespace corvex::fuzzing
