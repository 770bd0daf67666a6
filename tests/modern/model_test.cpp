// The program model the modern dialect's first pass fills, on refs.pas: the file's name
// and uses, the routines with their prototypes, bodies, pages, owners and signatures
// (overloads paired by their parameters), the types, the declarations with their types,
// and the calls with the routine each one names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modern/modern_listing.h"

namespace corvex {
namespace {

using namespace modern_testing;

TEST(ModernModel, TheFirstPassFillsRoutinesTypesDeclarationsAndCalls) {
  const auto listing = List(ReadFixture("refs.pas"), {"--cross-index"}, true);
  const model::FileModel& file = listing->ctx->modern.model.file;

  ASSERT_FALSE(file.files.empty());
  EXPECT_EQ(file.files[0].unitSpelling, "Refs");
  EXPECT_EQ(file.files[0].kind, model::FileKind::kProgram);
  ASSERT_EQ(file.files[0].uses.size(), 2u);
  EXPECT_EQ(file.files[0].uses[1].spelling, "SysUtils");
  EXPECT_EQ(file.files[0].uses[1].section, model::UsesSection::kProgram);
  EXPECT_EQ(file.files[0].uses[1].place.line, 7u);

  const auto typeNamed = [&](const std::string& key) -> const model::TypeDecl* {
    for (const model::TypeDecl& type : file.types) {
      if (type.key == key) return &type;
    }
    return nullptr;
  };
  struct Expected {
    const char* spelling;
    model::RoutineKind kind;
    const char* signature;
    std::uint32_t prototypeLine;
    std::uint32_t bodyLine;
    std::int32_t bodyPage;
    const char* owner;  // the owner type's key, "" for none
  };
  using K = model::RoutineKind;
  const std::vector<Expected> routines = {
      {"TLog.Create", K::kConstructor, "", 17, 62, 2, "TLOG"},
      {"TLog.Destroy", K::kDestructor, "", 18, 70, 2, "TLOG"},
      {"TLog.Add", K::kProcedure, "(const Line: string)", 19, 77, 3, "TLOG"},
      {"TLog.Add", K::kProcedure, "(Value, Width: Integer)", 20, 84, 4, "TLOG"},
      {"TLog.Size", K::kFunction, ": Integer", 21, 89, 4, "TLOG"},
      {"TOuter.TInner.Method", K::kProcedure, "", 29, 94, 4, "TOUTER.TINNER"},
      {"TVec.+", K::kOperator, "(const A, B: TVec): TVec", 35, 99, 4, "TVEC"},
      {"TVec.<>", K::kOperator, "(const A, B: TVec): Boolean", 35, 104, 4, "TVEC"},
      {"TIntHelper.Doubled", K::kFunction, ": Integer", 39, 105, 4, "TINTHELPER"},
      {"Report", K::kProcedure, "(Size: Integer)", 49, 110, 4, ""},
      {"Count", K::kFunction, ": Integer", 0, 51, 1, ""},
      {"AProcedureWithAVeryLongNameIndeedForTheReport", K::kProcedure, "", 0, 56, 1, ""},
  };
  ASSERT_EQ(file.routines.size(), routines.size());
  for (std::size_t k = 0; k < routines.size(); ++k) {
    const model::Routine& routine = file.routines[k];
    const Expected& expected = routines[k];
    SCOPED_TRACE(expected.spelling);
    EXPECT_EQ(routine.spelling, expected.spelling);
    EXPECT_EQ(routine.kind, expected.kind);
    EXPECT_EQ(routine.signature, expected.signature);
    EXPECT_EQ(routine.prototype.line, expected.prototypeLine);
    EXPECT_EQ(routine.body.line, expected.bodyLine);
    EXPECT_EQ(routine.bodyPage, expected.bodyPage);
    const model::TypeDecl* owner = typeNamed(expected.owner);
    EXPECT_EQ(routine.owner, owner == nullptr ? model::kNone : static_cast<model::TypeId>(owner - file.types.data()));
  }
  EXPECT_TRUE(file.routines[1].isOverride);

  // Nested types keep their outer names; a helper's parent is the type it helps.
  ASSERT_NE(typeNamed("TOUTER.TINNER"), nullptr);
  EXPECT_EQ(typeNamed("TOUTER.TINNER")->spelling, "TOuter.TInner");
  EXPECT_EQ(typeNamed("TOUTER.TINNER")->outer, static_cast<model::TypeId>(typeNamed("TOUTER") - file.types.data()));
  ASSERT_NE(typeNamed("TINTHELPER"), nullptr);
  EXPECT_EQ(typeNamed("TINTHELPER")->kind, model::TypeKind::kHelper);
  EXPECT_EQ(typeNamed("TINTHELPER")->parentKey, "INTEGER");
  ASSERT_NE(typeNamed("TVEC"), nullptr);
  EXPECT_EQ(typeNamed("TVEC")->kind, model::TypeKind::kRecord);

  // Declarations with their kinds, scopes and declared types.
  const auto declared = [&](const std::string& key, model::DeclarationKind kind) -> const model::Declaration* {
    for (const model::Declaration& declaration : file.declarations) {
      if (declaration.key == key && declaration.kind == kind) return &declaration;
    }
    return nullptr;
  };
  const model::Declaration* lines = declared("FLINES", model::DeclarationKind::kField);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->typeKey, "TSTRINGLIST");
  EXPECT_EQ(lines->owner, static_cast<model::TypeId>(typeNamed("TLOG") - file.types.data()));
  const model::Declaration* second = declared("SECOND", model::DeclarationKind::kVariable);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->place.line, 45u);
  EXPECT_EQ(second->typeKey, "INTEGER");
  const model::Declaration* width = declared("WIDTH", model::DeclarationKind::kParameter);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->routine, 3u);  // the second TLog.Add

  // The calls, with the routine each names: Add(Size, 2) in TLog.Create is the second
  // overload.
  std::vector<std::pair<std::uint32_t, model::RoutineId>> calls;
  for (const model::Call& call : file.calls) calls.emplace_back(call.place.line, call.callee);
  const std::vector<std::pair<std::uint32_t, model::RoutineId>> expected = {
      {58, 9},  {58, 10}, {67, 3},  {67, 4},   {86, 2},   {116, 0},
      {117, 2}, {118, 9}, {118, 4}, {120, 8},  {122, 10}, {123, 11},
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(file.calls[2].caller, 0u);
  EXPECT_EQ(file.calls[5].caller, model::kNone);  // the main block

  // The run's program model holds the file's.
  const model::ProgramModel& program = listing->ctx->model;
  EXPECT_EQ(program.routines.size(), file.routines.size());
  EXPECT_EQ(program.calls.size(), file.calls.size());
  EXPECT_EQ(model::RoutinesNamed(program, "TLOG.ADD").size(), 2u);
}

}  // namespace
}  // namespace corvex
