#include "model/use_resolution.h"

#include <gtest/gtest.h>

namespace corvex::model {
namespace {

// var Count: Integer;                        line 2 (global)
// type TBase = class FSize: Integer; end;    line 4
//      TShape = class(TBase) Count: Integer; procedure Grow; end;   line 6
// procedure TShape.Grow;                     line 10
//   procedure Inner; var FSize: Integer;     line 11, 12
FileModel Shapes() {
  FileModel file;
  file.files.push_back(SourceFile{"shapes.pas", "", "", FileKind::kUnit, kNone, 30, 1, {}});
  file.types.push_back(TypeDecl{"TBase", "TBASE", TypeKind::kClass, kNone, "TOBJECT", {0, 4, 3}, 4});
  file.types.push_back(TypeDecl{"TShape", "TSHAPE", TypeKind::kClass, kNone, "TBASE", {0, 6, 3}, 8});
  Routine grow;
  grow.key = "TSHAPE.GROW";
  grow.owner = 1;
  grow.body = {0, 10, 1};
  Routine inner;
  inner.key = "INNER";
  inner.outer = 0;
  inner.body = {0, 11, 3};
  file.routines = {grow, inner};
  file.declarations = {
      Declaration{"Count", "COUNT", DeclarationKind::kVariable, kNone, kNone, "INTEGER", {0, 2, 5}},
      Declaration{"FSize", "FSIZE", DeclarationKind::kField, kNone, 0, "INTEGER", {0, 4, 20}},
      Declaration{"Count", "COUNT", DeclarationKind::kField, kNone, 1, "INTEGER", {0, 6, 30}},
      Declaration{"FSize", "FSIZE", DeclarationKind::kVariable, 1, kNone, "INTEGER", {0, 12, 9}},
  };
  return file;
}

TEST(UseResolution, TakesEachNameToTheDeclarationItsScopeSees) {
  struct Case {
    const char* key;
    RoutineId routine;
    std::uint32_t line;
    DeclarationId expected;  // kNone: no use
  };
  const Case cases[] = {
      {"COUNT", kNone, 20, 0},   // the main block sees the global
      {"COUNT", 0, 13, 2},       // a method sees its class's field first
      {"COUNT", 1, 14, 2},       // so does a routine nested in it
      {"FSIZE", 0, 15, 1},       // a field of the class it derives from
      {"FSIZE", 1, 16, 3},       // the nested routine's local shadows the field
      {"FSIZE", 1, 12, kNone},   // where the local is declared it is no use (same place below)
      {"WRITELN", 0, 17, kNone}, // a name nothing here declares
  };
  for (const Case& c : cases) {
    FileModel file = Shapes();
    const std::uint32_t column = c.line == 12 ? 9 : 1;
    ResolveUses(file, {NameMet{c.key, {0, c.line, column}, 1, c.routine}});
    if (c.expected == kNone) {
      EXPECT_TRUE(file.uses.empty()) << c.key << " at line " << c.line;
    } else {
      ASSERT_EQ(file.uses.size(), 1u) << c.key << " at line " << c.line;
      EXPECT_EQ(file.uses[0].declaration, c.expected) << c.key << " at line " << c.line;
      EXPECT_EQ(file.uses[0].place.line, c.line);
    }
  }
}

}  // namespace
}  // namespace corvex::model
