/*
 * Builds small program models by hand, turns them into JSON index text in memory and checks that
 * text, twice by parsing it with RapidJSON and once by handing it to a Python schema validator.
 * ShapesProgram supplies the model, and IndexOf runs the writer on it. The order in which
 * ShapesProgram adds its files matters, because the expected ids are positions in the merged
 * program.
 */
#include "output/json/json_index.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/byte_io.h"

namespace corvex {
namespace {

using namespace model;

// A program that uses a unit: a class with a method whose body is in an include file,
// a call of it from the main block, a global variable of the class's type and a use.
ProgramModel ShapesProgram() {
  ProgramModel program;
  FileModel main;
  SourceFile file{"/p/demo.lpr", "Demo", "DEMO", FileKind::kProgram, kNone, 12, 1, {}};
  file.uses.push_back(UsesEntry{"Shapes", "SHAPES", "src/shapes.pas", UsesSection::kProgram, {0, 2, 6}, 1});
  main.files.push_back(file);
  main.declarations.push_back(Declaration{"Circle", "CIRCLE", DeclarationKind::kVariable, kNone, kNone, "TCIRCLE", {0, 4, 5}});
  main.uses.push_back(Use{0, {0, 8, 3}, 1});
  // Added first, so demo.lpr becomes file 0 of the program and the unit's two files follow as 1
  // and 2.
  Add(program, std::move(main));

  FileModel unit;
  unit.files.push_back(SourceFile{"/p/src/shapes.pas", "Shapes", "SHAPES", FileKind::kUnit, kNone, 30, 2, {}});
  // The 0 after the kind is the including file's position within this FileModel, not within the
  // program; after the merge it has to read 1.
  unit.files.push_back(SourceFile{"/p/src/circle.inc", "", "", FileKind::kInclude, 0, 9, 0, {}});
  unit.types.push_back(TypeDecl{"TCircle", "TCIRCLE", TypeKind::kClass, kNone, "TOBJECT", {0, 5, 3}, 9});
  Routine area;
  area.spelling = "TCircle.Area";
  area.key = "TCIRCLE.AREA";
  area.kind = RoutineKind::kFunction;
  area.signature = ": Double";
  area.owner = 0;
  area.prototype = {0, 7, 5};
  area.prototypePage = 2;
  // The body lies in the FileModel's second file, the include, while the prototype lies in its
  // first, so a shift that missed either position would show.
  area.body = {1, 3, 1};
  area.bodyPage = 3;
  area.endLine = 8;
  area.isInterface = true;
  unit.routines.push_back(area);
  Add(program, std::move(unit));
  // Calls go straight into the program, so these are program-wide ids: no caller, which stands for
  // the main block, and callee 0, the only routine.
  program.calls.push_back(Call{kNone, 0, {0, 9, 10}, 1});
  return program;
}

std::string IndexOf(const ProgramModel& program, const std::string& relativeTo) {
  std::string text;
  MemorySink sink(&text);
  WriteJsonIndex(program, JsonIndexSettings{relativeTo, "1.0.0", ""}, sink);
  sink.Close();
  return text;
}

TEST(JsonIndex, HoldsTheModelWithIdsAndRelativePaths) {
  const std::string text = IndexOf(ShapesProgram(), "/p");
  rapidjson::Document document;
  // Fatal on failure, since the lookups below need a parsed object; the text is printed to show
  // what broke.
  ASSERT_FALSE(document.Parse(text.c_str()).HasParseError()) << text;
  EXPECT_STREQ(document["format"].GetString(), "corvex-index");
  EXPECT_EQ(document["version"].GetInt(), 1);

  const auto& files = document["files"];
  ASSERT_EQ(files.Size(), 3u);
  EXPECT_STREQ(files[1]["path"].GetString(), "src/shapes.pas");
  EXPECT_STREQ(files[1]["kind"].GetString(), "unit");
  EXPECT_EQ(files[2]["includedFrom"].GetUint(), 1u);
  EXPECT_STREQ(files[0]["uses"][0]["in"].GetString(), "src/shapes.pas");
  // The uses entry was given only a name and a path, so this id has to be worked out from them.
  EXPECT_EQ(files[0]["uses"][0]["resolved"].GetUint(), 1u);

  const auto& routine = document["routines"][0];
  EXPECT_STREQ(routine["name"].GetString(), "TCircle.Area");
  EXPECT_EQ(routine["owner"].GetUint(), 0u);
  EXPECT_TRUE(routine["outer"].IsNull());
  EXPECT_EQ(routine["prototype"]["file"].GetUint(), 1u);
  // File 1 of the unit's model plus the one file added before it gives 2.
  EXPECT_EQ(routine["body"]["file"].GetUint(), 2u);
  EXPECT_EQ(routine["body"]["page"].GetInt(), 3);
  EXPECT_STREQ(routine["flags"][0].GetString(), "interface");

  const auto& call = document["calls"][0];
  EXPECT_TRUE(call["caller"].IsNull());
  EXPECT_EQ(call["callee"].GetUint(), 0u);
  EXPECT_EQ(call["line"].GetUint(), 9u);
  EXPECT_STREQ(document["declarations"][0]["type"].GetString(), "TCIRCLE");
}

TEST(JsonIndex, BytesThatAreNotUtf8BecomeCharacters) {
  ProgramModel program;
  FileModel m;
  // The literal is split because a hex escape takes in every hex digit after it, and the "e" would
  // be one.
  m.files.push_back(SourceFile{"gr\xf6\xdf" "e.pas", "", "", FileKind::kOther, kNone, 1, 1, {}});
  Add(program, std::move(m));
  const std::string text = IndexOf(program, "");
  rapidjson::Document document;
  ASSERT_FALSE(document.Parse(text.c_str()).HasParseError());
  // 0xF6 and 0xDF must come out as the two-byte UTF-8 forms of U+00F6 and U+00DF. Parsing alone
  // would not prove this, as RapidJSON does not check the encoding by default.
  EXPECT_STREQ(document["files"][0]["path"].GetString(), "gr\xc3\xb6\xc3\x9f" "e.pas");
}

// The document validates against the schema in docs/, by a real validator.
TEST(JsonIndex, ValidatesAgainstTheSchema) {
  const char* python = "/usr/bin/python3";
  const std::string probe = std::string(python) + " -c 'import jsonschema' >/dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "python3-jsonschema not installed";
  const std::filesystem::path schema = std::filesystem::path(CORVEX_SOURCE_DIR) / "docs" / "corvex-index.schema.json";
  const std::string path = ::testing::TempDir() + "corvex-index-test.json";
  // The temporary stream closes at the end of this statement, so the whole document is on disk
  // before the validator opens it.
  std::ofstream(path) << IndexOf(ShapesProgram(), "/p");
  const std::string command = std::string(python) +
                              " -c 'import json,sys,jsonschema; jsonschema.validate(json.load(open(sys.argv[2])), "
                              "json.load(open(sys.argv[1])), cls=jsonschema.Draft202012Validator)' '" +
                              schema.string() + "' '" + path + "'";
  // A failed validation raises an exception in Python, which ends it with a nonzero status.
  EXPECT_EQ(std::system(command.c_str()), 0) << IndexOf(ShapesProgram(), "/p");
  // A broken document is refused, so the check above is a real one.
  std::ofstream(path) << R"({"format": "corvex-index", "version": 1})";
  EXPECT_NE(std::system((command + " 2>/dev/null").c_str()), 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace corvex
