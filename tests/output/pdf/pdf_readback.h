#pragma once

// Listings run as PDF on the in-memory machine and read back with poppler: the text of
// each sheet, the page count and information, the outline and the links.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/listing_helpers.h"
#include "driver/run_binary.h"
#include "output/pdf/poppler.h"
#include "output/pdf/sheet_layout.h"
#include "platform/cp437.h"

namespace corvex::testing {

namespace fs = std::filesystem;

// Blank runs made one blank, and none at either end: pdftotext places words by where
// they stand, not by the blanks between them.
inline std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

inline std::string Utf8(const std::string& cp437) {
  std::string text;
  for (const char c : cp437) text.append(Cp437Glyph(static_cast<unsigned char>(c)));
  return text;
}

// Each sheet's non-empty lines, squeezed.
using PageTexts = std::vector<std::vector<std::string>>;

// The printed lines as the sheets show them: a line longer than the frame's columns
// goes on in the rows below, and when a line no longer fits in the frame's rows the
// page goes on on the next sheet from that line on.
inline PageTexts ExpectedTexts(const std::string& listing, const PrinterCodes& codes, const SheetLayout& sheet) {
  const auto columns = static_cast<std::size_t>(sheet.columns);
  PageTexts pages;
  for (const auto& page : PrintedLines(listing, codes)) {
    pages.emplace_back();
    std::size_t taken = 0;  // rows of the page on the sheets before this one, and wrapped rows
    for (std::size_t row = 0, below = 0; row < page.size(); ++row) {
      const std::string line = page[row].substr(0, page[row].find_last_not_of(' ') + 1);
      if (line.empty()) continue;
      const std::size_t pieces = (line.size() + columns - 1) / columns;
      const std::size_t at = row + below - taken;
      if (at + pieces > static_cast<std::size_t>(sheet.rows) && at > 0) {
        pages.emplace_back();
        taken += at;
      }
      for (std::size_t k = 0; k < pieces; ++k) {
        const std::string text = Squeezed(Utf8(line.substr(k * columns, columns)));
        if (!text.empty()) pages.back().push_back(text);
      }
      below += pieces - 1;
    }
  }
  return pages;
}

inline SheetLayout SheetsOf(const ListingOptions& options) {
  return LayOutSheets(SheetOptions{options.paper, options.charsPerInch, options.landscape, options.twoUp},
                      FontMeasures{});
}

inline PageTexts PdfTexts(const std::string& pdfPath) {
  PageTexts pages;
  std::vector<std::string> pieces =
      SplitOn(Capture("pdftotext -layout -enc UTF-8 '" + pdfPath + "' -"), '\f');
  if (!pieces.empty() && pieces.back().find_first_not_of(" \n") == std::string::npos) pieces.pop_back();
  for (const std::string& piece : pieces) {
    pages.emplace_back();
    for (const std::string& line : SplitOn(piece, '\n')) {
      const std::string text = Squeezed(line);
      if (!text.empty()) pages.back().push_back(text);
    }
  }
  return pages;
}

inline int PdfPages(const std::string& pdfPath) {
  std::istringstream info(Capture("pdfinfo '" + pdfPath + "'"));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

struct PdfPageSize {
  double width = 0;
  double height = 0;
};

// The size of page `page` (counted from 1) in points, as pdfinfo tells it.
inline PdfPageSize PageSize(const std::string& pdfPath, int page) {
  const std::string number = std::to_string(page);
  std::istringstream info(Capture("pdfinfo -f " + number + " -l " + number + " '" + pdfPath + "'"));
  PdfPageSize size;
  const std::regex field("^Page +" + number + " size: *([0-9.]+) x ([0-9.]+)");
  for (std::string line; std::getline(info, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, field)) continue;
    size.width = std::stod(match[1].str());
    size.height = std::stod(match[2].str());
  }
  return size;
}

inline std::string PdfInfoLine(const std::string& pdfPath, const std::string& field) {
  std::istringstream info(Capture("pdfinfo '" + pdfPath + "'"));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind(field, 0) == 0) return Squeezed(line.substr(field.size()));
  }
  return "";
}

// One listing run on the in-memory machine: its printer bytes and its PDF.
struct Listed {
  int status = -1;
  std::string listing;
  std::string pdf;
  PrinterCodes codes;
  ProcedureTables procedures;
  SheetLayout sheet;
};

inline Listed ListBoth(TestWorld& world, std::vector<std::string> args) {
  Listed listed;
  for (const bool pdf : {false, true}) {
    std::vector<std::string> all = args;
    all.insert(all.end() - 1, {"-o", pdf ? "out.pdf" : "out.lst"});
    all.insert(all.begin(), "--batch");
    auto ctx = world.NewRun();
    std::string error;
    EXPECT_TRUE(ParseCommandLine(all, &ctx->commandLine, &error)) << error;
    const int status = RunListing(*ctx);
    if (pdf) {
      listed.status = status;
      listed.pdf = world.files.files["out.pdf"];
      listed.codes = ctx->codes;
      listed.procedures = ctx->procedures;
      listed.sheet = SheetsOf(ctx->options);
    } else {
      listed.listing = world.files.files["out.lst"];
    }
  }
  return listed;
}

// Every file of `folder` in the world's working folder.
inline void LoadFolder(TestWorld& world, const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    world.files.files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
}

// The outline entries (title, page) and the links (target page, the text linked) that
// pdftohtml reads from a PDF.
struct Navigation {
  std::vector<std::pair<std::string, int>> outline;
  std::vector<std::pair<int, std::string>> links;
};

inline Navigation ReadNavigation(const std::string& pdfPath) {
  Navigation found;
  const std::string xml = Capture("pdftohtml -xml -i -q -stdout '" + pdfPath + "'");
  const std::regex item("<item page=\"([0-9]+)\">([^<]*)</item>");
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), item); at != std::sregex_iterator(); ++at) {
    found.outline.emplace_back((*at)[2].str(), std::stoi((*at)[1].str()));
  }
  const std::regex link("<a href=\"[^\"#]*#([0-9]+)\">([^<]*)</a>");
  for (auto at = std::sregex_iterator(xml.begin(), xml.end(), link); at != std::sregex_iterator(); ++at) {
    found.links.emplace_back(std::stoi((*at)[1].str()), (*at)[2].str());
  }
  return found;
}

inline int PageOfReference(const std::string& text) {
  std::smatch match;
  const std::regex reference("\\{PG *([0-9]+)\\}");
  return std::regex_search(text, match, reference) ? std::stoi(match[1].str()) : -1;
}

// The listing page (counted from 1) that first holds `text`.
inline int PageHolding(const std::vector<std::vector<std::string>>& pages, const std::string& text) {
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const std::string& line : pages[p]) {
      if (line.find(text) != std::string::npos) return static_cast<int>(p) + 1;
    }
  }
  return -1;
}

inline void LoadExample(TestWorld& world) {
  LoadFolder(world, fs::path(CORVEX_SOURCE_DIR) / "examples");
}

}  // namespace corvex::testing
