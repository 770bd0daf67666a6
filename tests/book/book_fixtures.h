// The fixture books under tests/fixtures/book, and the parts of a book's listing that
// the tests read.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/listing_helpers.h"
#include "support/files.h"

namespace corvex::testing {

// The files of tests/fixtures/book/NAME in the world's memory, under their paths there.
inline void LoadBookFixture(TestWorld& world, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(CORVEX_SOURCE_DIR) / "tests/fixtures/book" / name;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      world.files.files[std::filesystem::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path());
    }
  }
}

// The lines of a listing without their line ends, page feeds and the six-blank margin.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.front() == '\f') line.erase(0, 1);
    lines.push_back(line.size() >= 6 ? line.substr(6) : line);
  }
  return lines;
}

// Every page reference of a listing as "file:line->page".
inline std::vector<std::string> References(const std::vector<std::string>& lines) {
  std::vector<std::string> found;
  std::string file;
  for (const std::string& line : lines) {
    if (line.rfind("Listing File : ", 0) == 0) file = line.substr(15);
    for (std::size_t at = line.find("{PG"); at != std::string::npos; at = line.find("{PG", at + 1)) {
      found.push_back(file + ":" + std::to_string(std::stoi(line.substr(0, 5))) + "->" +
                      std::to_string(std::stoi(line.substr(at + 3, 4))));
    }
  }
  return found;
}

// The lines of a listing from the one that holds `title` to the next heading block or
// end, blank ones left out, trailing blanks cut.
inline std::vector<std::string> Report(const std::vector<std::string>& lines, const std::string& title) {
  std::vector<std::string> report;
  bool in = false;
  for (std::string line : lines) {
    if (line.find(title) != std::string::npos) in = true;
    if (!in) continue;
    if (line.find('\f') != std::string::npos || line.find("Listing Program") != std::string::npos) break;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) report.push_back(line);
  }
  return report;
}

}  // namespace corvex::testing
