/*
 * Checks what is read from the text of a Pascal source: its kind, the spelling of its name, the
 * units its uses clauses name, and what a unit's interface declares. Each test hands a short
 * source text to ReadFileHead and looks at the returned head, so the units named need not exist
 * anywhere. The table of cases flattens the uses list to strings, while separate tests look at
 * places and at declared names.
 */
#include "book/uses_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace corvex::book {
namespace {

using model::FileKind;
using model::UsesSection;

// A unit as written in a head: "NAME", "NAME@i" (interface), "NAME@m" (implementation),
// "NAME=path" for `in 'path'`.
std::vector<std::string> Written(const FileHead& head) {
  // The order of the clauses is kept. An entry with no suffix belongs to neither section, as in a
  // program, so a unit filed under the wrong section changes the string and fails the comparison.
  std::vector<std::string> names;
  for (const model::UsesEntry& entry : head.uses) {
    std::string name = entry.spelling;
    if (entry.section == UsesSection::kInterface) name += "@i";
    if (entry.section == UsesSection::kImplementation) name += "@m";
    if (!entry.inPath.empty()) name += "=" + entry.inPath;
    names.push_back(name);
  }
  return names;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct HeadCase {
  const char* name;
  const char* text;
  FileKind kind;
  const char* spelling;
  std::vector<std::string> uses;
};

class HeadCases : public ::testing::TestWithParam<HeadCase> {};

TEST_P(HeadCases, NameTheUnitsOfEveryClause) {
  const HeadCase& c = GetParam();
  const FileHead head = ReadFileHead(c.text);
  EXPECT_EQ(head.kind, c.kind);
  EXPECT_EQ(head.spelling, c.spelling);
  EXPECT_EQ(Written(head), c.uses);
}

// A unit is read past its interface declarations to the uses clause of the implementation, but a
// program only up to its first declaration or block: in "stops_at_the_block" neither the variable
// called uses nor the clause after the final end counts. Names inside a conditional directive are
// taken without evaluating it, so cthreads is listed. A text without a heading is a program with
// an empty name, while an empty text is kOther.
INSTANTIATE_TEST_SUITE_P(
    Table, HeadCases,
    ::testing::Values(
        HeadCase{"program_with_parameters", "program Demo(input, output);\nuses Crt, Dos;\nbegin end.\n",
                 FileKind::kProgram, "Demo", {"Crt", "Dos"}},
        HeadCase{"unit_both_sections",
                 "unit Geo;\ninterface\nuses Classes;\nfunction A: Integer;\nimplementation\n"
                 "uses\n  SysUtils,\n  Shapes;\nfunction A: Integer; begin end;\nend.\n",
                 FileKind::kUnit, "Geo", {"Classes@i", "SysUtils@m", "Shapes@m"}},
        HeadCase{"unit_without_interface_uses",
                 "unit U;\ninterface\ntype T = Integer;\nimplementation\nuses V;\nend.\n", FileKind::kUnit,
                 "U", {"V@m"}},
        HeadCase{"dotted_names_and_in_paths",
                 "program P;\nuses System.SysUtils, Report in 'lib/report.pas', Tally in '..\\t.pas';\nbegin end.\n",
                 FileKind::kProgram, "P", {"System.SysUtils", "Report=lib/report.pas", "Tally=..\\t.pas"}},
        HeadCase{"comments_and_every_branch",
                 "{ uses NotThis; }\nprogram P; // uses NorThis\nuses {$ifdef unix} cthreads, {$endif}\n"
                 "  (* Hidden, *) Classes;\nbegin end.\n",
                 FileKind::kProgram, "P", {"cthreads", "Classes"}},
        HeadCase{"no_heading", "uses A;\nbegin end.\n", FileKind::kProgram, "", {"A"}},
        HeadCase{"library_and_package", "library L;\nuses A;\nexports F;\nend.\n", FileKind::kLibrary, "L",
                 {"A"}},
        HeadCase{"stops_at_the_block",
                 "program P;\nvar uses: Integer;\nbegin end.\nuses Later;\n", FileKind::kProgram, "P", {}},
        HeadCase{"byte_order_mark", "\xEF\xBB\xBF{ header }\nunit U;\ninterface\nuses A;\nimplementation\nend.\n",
                 FileKind::kUnit, "U", {"A@i"}},
        HeadCase{"empty", "", FileKind::kOther, "", {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(UsesReader, PlacesEachNameAtItsLineAndColumn) {
  const FileHead head = ReadFileHead("unit U;\r\ninterface\r\nuses\r\n  Alpha,  Beta;\r\nimplementation\r\nend.\r\n");
  ASSERT_EQ(head.uses.size(), 2u);
  EXPECT_EQ(head.uses[1].place.line, 4u);
  EXPECT_EQ(head.uses[1].place.column, 11u);
  EXPECT_EQ(head.uses[1].key, "BETA");
}

}  // namespace
}  // namespace corvex::book

namespace corvex::book {
namespace {

TEST(UsesReader, TakesWhatAUnitsInterfaceDeclares) {
  const FileHead head = ReadFileHead(
      "unit Shapes;\ninterface\ntype\n  TShape = class;\n  TProc = procedure(X: Integer);\n"
      "  TMeta = class of TShape;\n  EShape = class(Exception);\n  TShape = class(TObject)\n  private\n    FData: record A, B: Integer; end;\n"
      "    procedure SetA(V: Integer);\n  public\n    constructor Create;\n    class function Count: Integer;\n"
      "    property A: Integer read FData.A write SetA;\n  end;\n  TPoint = packed record X, Y: Integer;\n"
      "    function Len: Double;\n  end;\n  IShow = interface\n    procedure Show;\n  end;\n"
      "var Hook: procedure;\n  Default, Spare: TShape;\nfunction Area(R: Double): Double;\nprocedure Clear;\n"
      "implementation\nvar Hidden: TPoint;\nprocedure Hidden; begin end;\nend.\n");
  // The forward TShape gives no entry of its own, so ESHAPE precedes TSHAPE, whose full
  // declaration comes later. The procedural type TProc and the class reference TMeta are left out.
  EXPECT_EQ(head.interfaceTypes, (std::vector<std::string>{"ESHAPE", "TSHAPE", "TPOINT", "ISHOW"}));
  // The variables the files that use the unit see: no field, parameter or implementation's.
  EXPECT_EQ(head.interfaceTypedNames,
            (std::unordered_map<std::string, std::string>{{"DEFAULT", "TSHAPE"}, {"SPARE", "TSHAPE"}}));
  // Methods carry the name of their type. The nested record FData closes with its own end, and
  // SetA after it must still count as a method of TShape. The word procedure in the types of TProc
  // and Hook declares no routine.
  EXPECT_EQ(head.interfaceRoutines,
            (std::vector<std::string>{"TSHAPE.SETA", "TSHAPE.CREATE", "TSHAPE.COUNT", "TPOINT.LEN", "ISHOW.SHOW",
                                      "AREA", "CLEAR"}));
}

}  // namespace
}  // namespace corvex::book
