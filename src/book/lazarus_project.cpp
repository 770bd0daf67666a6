/*
 * Turns a project's XML into a main file, a file list and search folders. Expat drives OnStart and
 * OnEnd, which share one ParseState: its path tells where in the tree the parser stands, and
 * values of interest are stored there as written. Only after the whole text has parsed does
 * ReadLazarusProject pick the main unit, turn backslashes into slashes and join the paths to the
 * project's folder.
 */
#include "book/lazarus_project.h"

#include <expat.h>
#include <strings.h>

#include <cstdlib>
#include <memory>

#include "book/unit_path.h"

namespace corvex::book {
namespace {

struct Unit {
  std::string filename;
  bool partOfProject = false;
};

// The parse: the element path from the root, and what the elements of interest said.
struct ParseState {
  std::vector<std::string> path;
  std::vector<Unit> units;
  int mainUnit = 0;
  std::string otherUnitFiles;
  std::string includeFiles;
};

// Expat hands over attributes as a null-terminated array of alternating names and values, hence
// the step of two. The result points into expat's memory, so it must be copied before the handler
// returns.
const char* ValueOf(const XML_Char** attributes) {
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    if (std::string_view(attributes[i]) == "Value") return attributes[i + 1];
  }
  return nullptr;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  state.path.emplace_back(name);
  const std::vector<std::string>& p = state.path;
  const char* value = ValueOf(attributes);
  // CONFIG / ProjectOptions / Units / Unit or UnitN: one unit of the project.
  if (p.size() == 4 && p[0] == "CONFIG" && p[1] == "ProjectOptions" && p[2] == "Units" && StartsWith(p[3], "Unit")) {
    // The entry is made even if no Filename follows, so that positions in `units` still match the
    // index MainUnit gives.
    state.units.emplace_back();
    return;
  }
  if (value == nullptr) return;
  // A child element belongs to the unit opened last.
  if (p.size() == 5 && p[1] == "ProjectOptions" && p[2] == "Units" && !state.units.empty()) {
    if (p[4] == "Filename") state.units.back().filename = value;
    if (p[4] == "IsPartOfProject") state.units.back().partOfProject = ::strcasecmp(value, "true") == 0;
  } else if (p.size() == 4 && p[1] == "ProjectOptions" && p[2] == "General" && p[3] == "MainUnit") {
    state.mainUnit = std::atoi(value);
  } else if (p.size() == 4 && p[0] == "CONFIG" && p[1] == "CompilerOptions" && p[2] == "SearchPaths") {
    if (p[3] == "OtherUnitFiles") state.otherUnitFiles = value;
    if (p[3] == "IncludeFiles") state.includeFiles = value;
  }
}

// Each start pushed one name, so one pop brings the path back to the parent element.
void OnEnd(void* data, const XML_Char*) { static_cast<ParseState*>(data)->path.pop_back(); }

std::string Slashed(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::vector<std::string> Folders(const std::string& list, const std::string& folder) {
  std::vector<std::string> folders;
  for (const std::string& entry : SplitSearchPath(list, ';')) {
    if (entry.find("$(") != std::string::npos) continue;
    folders.push_back(JoinPath(folder, Slashed(entry)));
  }
  return folders;
}

}  // namespace

// The size test rules out a bare ".lpi"; the suffix is copied because strcasecmp needs a
// terminated string.
bool IsLazarusProject(std::string_view path) {
  return path.size() > 4 && ::strcasecmp(std::string(path.substr(path.size() - 4)).c_str(), ".lpi") == 0;
}

std::optional<LazarusProject> ReadLazarusProject(std::string_view text, const std::string& folder,
                                                 std::string* error) {
  ParseState state;
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                            &XML_ParserFree);
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  // The last argument marks this as the whole document, so XML that breaks off midway is an error
  // too.
  if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
    *error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
             std::to_string(XML_GetCurrentLineNumber(parser.get()));
    return std::nullopt;
  }
  LazarusProject project;
  // MainUnit counts from 0: a value of 1 picks the second unit. With no MainUnit element the index
  // stays 0 and the first unit is the main one.
  if (state.mainUnit >= 0 && static_cast<std::size_t>(state.mainUnit) < state.units.size() &&
      !state.units[static_cast<std::size_t>(state.mainUnit)].filename.empty()) {
    project.mainFile = JoinPath(folder, Slashed(state.units[static_cast<std::size_t>(state.mainUnit)].filename));
  } else {
    *error = "the project names no main file";
    return std::nullopt;
  }
  // The main file goes in whether or not its unit is marked part of the project; the comparison
  // below keeps it from being listed twice.
  project.projectFiles.push_back(project.mainFile);
  for (const Unit& unit : state.units) {
    if (!unit.partOfProject || unit.filename.empty()) continue;
    const std::string path = JoinPath(folder, Slashed(unit.filename));
    if (path != project.mainFile) project.projectFiles.push_back(path);
  }
  project.unitFolders = Folders(state.otherUnitFiles, folder);
  project.includeFolders = Folders(state.includeFiles, folder);
  return project;
}

}  // namespace corvex::book
