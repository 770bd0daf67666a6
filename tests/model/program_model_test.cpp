/*
 * Builds small file models by hand and checks how they are joined into one program. Ids are
 * positions in the model's tables and start at 0 in each file model, so adding a second one has to
 * shift them past the entries already there. The same unit is added twice under different names,
 * which makes each expected id the old one plus the size of its table.
 */
#include "model/program_model.h"

#include <gtest/gtest.h>

#include <utility>

namespace corvex::model {
namespace {

// A unit with one include file, one class with a method, a routine that calls it, and a
// field used once.
FileModel UnitModel(const std::string& unit) {
  FileModel m;
  m.files.push_back(SourceFile{unit + ".pas", unit, unit, FileKind::kUnit, kNone, 20, 0, {}});
  m.files.push_back(SourceFile{unit + ".inc", "", "", FileKind::kInclude, 0, 5, 0, {}});
  m.types.push_back(TypeDecl{"TShape", "TSHAPE", TypeKind::kClass, kNone, "TOBJECT", {0, 3, 3}, 6});
  Routine method;
  method.spelling = "TShape.Area";
  method.key = "TSHAPE.AREA";
  method.owner = 0;
  method.prototype = {0, 5, 5};
  // The body is in the include file and the prototype in the unit, so a mix-up of the two file ids
  // would show.
  method.body = {1, 2, 1};
  m.routines.push_back(method);
  Routine caller;
  caller.spelling = "Report";
  caller.key = "REPORT";
  caller.body = {0, 10, 1};
  m.routines.push_back(caller);
  m.calls.push_back(Call{1, 0, {0, 12, 5}, 0});
  m.declarations.push_back(Declaration{"FSide", "FSIDE", DeclarationKind::kField, kNone, 0, "INTEGER", {0, 4, 5}});
  m.uses.push_back(Use{0, {1, 3, 10}, 0});
  return m;
}

TEST(ProgramModel, AddMovesEveryIdIntoTheProgramsSpace) {
  ProgramModel program;
  EXPECT_EQ(Add(program, UnitModel("Geo")), 0u);
  EXPECT_EQ(Add(program, UnitModel("Shapes")), 2u);

  ASSERT_EQ(program.files.size(), 4u);
  EXPECT_EQ(program.files[3].includedFrom, 2u);
  const Routine& method = program.routines[2];
  // Each table has its own shift: the owner moves by one type, 0 to 1, the body's file by two
  // files, 1 to 3.
  EXPECT_EQ(method.owner, 1u);
  EXPECT_EQ(method.body.file, 3u);
  EXPECT_EQ(method.Target().file, 3u);
  EXPECT_EQ(program.calls[1].caller, 3u);
  EXPECT_EQ(program.calls[1].callee, 2u);
  EXPECT_EQ(program.calls[1].place.file, 2u);
  EXPECT_EQ(program.declarations[1].owner, 1u);
  EXPECT_EQ(program.uses[1].declaration, 1u);
  EXPECT_EQ(program.uses[1].place.file, 3u);
}

TEST(ProgramModel, RoutinesNamedKeepsTheOrderOfAdding) {
  ProgramModel program;
  Add(program, UnitModel("Geo"));
  Add(program, UnitModel("Shapes"));
  // The whole key has to match, so the method's bare name finds nothing.
  EXPECT_EQ(RoutinesNamed(program, "TSHAPE.AREA"), (std::vector<RoutineId>{0, 2}));
  EXPECT_TRUE(RoutinesNamed(program, "AREA").empty());
}

TEST(ProgramModel, ARoutineWithoutBodyLeadsToItsPrototype) {
  Routine routine;
  routine.prototype = {0, 7, 3};
  routine.prototypePage = 2;
  EXPECT_EQ(routine.Target().line, 7u);
  EXPECT_EQ(routine.TargetPage(), 2);
  routine.body = {0, 40, 1};
  routine.bodyPage = 5;
  EXPECT_EQ(routine.Target().line, 40u);
  EXPECT_EQ(routine.TargetPage(), 5);
}

}  // namespace
}  // namespace corvex::model
