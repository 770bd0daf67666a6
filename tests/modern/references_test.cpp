// Page references and cross-reference rows of the modern dialect on refs.pas: calls of
// methods through Self, a variable, a field or the class; outside classes and local
// names that refer to nothing; bodies listed after their calls; overloads told by
// their arguments; nested types, a type helper and a record's operators. The pages
// follow from the fixture's {.PA} lines (page 1 up to line 60, page 2 from line 62,
// page 3 from line 77, page 4 from line 84), worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modern/modern_listing.h"

namespace corvex {
namespace {

using namespace modern_testing;

TEST(ModernReferences, CallsLeadToTheBodyOfTheRoutineTheyName) {
  const auto listing = List(ReadFixture("refs.pas"), {"--no-upper", "--no-structure", "--cross-index", "--variables"});
  const std::string& out = listing->out;
  const auto line = [](int number, const std::string& text) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%11d", number);
    return digits + std::string("         ") + text;
  };
  const std::vector<std::pair<int, std::string>> cases = {
      // A parameter of a routine type is no use of the function of its name.
      {10, "  TNotify = procedure(var Count: Integer; const Name: string);"},
      // A record with operators stays a type.
      {46, "  V: TVec;"},
      // A FORWARD routine's body is on page 4; Count is the function here.
      {58, "  Report" + Page(4) + "(Count" + Page(1) + ");"},
      // An outside class's methods, and a field's of an outside class: nothing. The
      // field Count shadows the function; Add(Size, 2) is the overload with two.
      {64, "  FLines := TStringList.Create;"},
      {65, "  FLines.Add('made');"},
      {66, "  Count := 0;"},
      {67, "  Add" + Page(4) + "(Size" + Page(4) + ", 2);"},
      {73, "  inherited Destroy;"},
      {80, "  Inc(Count);"},
      {86, "  Self.Add" + Page(3) + "(IntToStr(Value + Width));"},
      {96, "  raise Exception.Create('none');"},
      // Through a variable of a listed class; a helper of Integer.
      {116, "  Log := TLog.Create" + Page(2) + ";"},
      {117, "  Log.Add" + Page(3) + "('one');"},
      {118, "  Report" + Page(4) + "(Log.Size" + Page(4) + ");"},
      {120, "  Second := First.Doubled" + Page(4) + ";"},
      {121, "  V := V + V;"},
      {124, "  Log.Free;"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(Listed(out, number), line(number, text));

  // One row for each heading: the prototypes superseded by their bodies, each overload
  // with its own, the calls on the bodies' rows; the name column as wide as the longest
  // name.
  const std::vector<std::string> lines = Lines(out);
  const auto report =
      std::find(lines.begin(), lines.end(), "      " + std::string(36, ' ') + "Cross Reference List");
  ASSERT_NE(report, lines.end());
  const std::string longest = "APROCEDUREWITHAVERYLONGNAMEINDEEDFORTHEREPORT";
  const std::size_t width = longest.size();
  EXPECT_EQ(report[2], "       Procedure/Function   Name" + std::string(width - 35 + 12, ' ') +
                           "page                     Usage lines");
  EXPECT_EQ(report[3].substr(0, 6 + width + 8), "      " + std::string(width, '_') + "    ___ ");
  const std::vector<std::string> rows = {
      CrossReferenceRow(longest, 1, {123}, width),
      CrossReferenceRow("COUNT", 1, {58, 122}, width),
      CrossReferenceRow("REPORT", -1, {}, width),
      CrossReferenceRow("REPORT", 4, {58, 118}, width),
      CrossReferenceRow("TINTHELPER.DOUBLED", -1, {}, width),
      CrossReferenceRow("TINTHELPER.DOUBLED", 4, {120}, width),
      CrossReferenceRow("TLOG.ADD", -1, {}, width),
      CrossReferenceRow("TLOG.ADD", -1, {}, width),
      CrossReferenceRow("TLOG.ADD", 3, {86, 117}, width),
      CrossReferenceRow("TLOG.ADD", 4, {67}, width),
      CrossReferenceRow("TLOG.CREATE", -1, {}, width),
      CrossReferenceRow("TLOG.CREATE", 2, {116}, width),
      CrossReferenceRow("TLOG.DESTROY", -1, {}, width),
      CrossReferenceRow("TLOG.DESTROY", 2, {}, width),
      CrossReferenceRow("TLOG.SIZE", -1, {}, width),
      CrossReferenceRow("TLOG.SIZE", 4, {67, 118}, width),
      CrossReferenceRow("TOUTER.TINNER.METHOD", -1, {}, width),
      CrossReferenceRow("TOUTER.TINNER.METHOD", 4, {}, width),
      CrossReferenceRow("TVEC.+", -1, {}, width),
      CrossReferenceRow("TVEC.+", 4, {}, width),
      CrossReferenceRow("TVEC.<>", -1, {}, width),
      CrossReferenceRow("TVEC.<>", 4, {}, width),
  };
  ASSERT_LT(report + 5 + rows.size(), lines.end());
  EXPECT_EQ(std::vector<std::string>(report + 5, report + 5 + static_cast<std::ptrdiff_t>(rows.size())), rows);

  // The variable index keeps names whole, its name column 7 wider for the longest
  // (42 characters); each name of a list over two lines is declared on its own line.
  const auto has = [&](const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  const std::string global = "GLOBAL" + std::string(27, ' ');
  const std::string longName = "ANEXTREMELYLONGVARIABLENAMETHATGOESONANDON";
  EXPECT_TRUE(has(longName + std::string(5, ' ') + global + "    47    122 "));
  EXPECT_TRUE(has("FIRST" + std::string(42, ' ') + global + "    44    119   120 "));
  EXPECT_TRUE(has("SECOND" + std::string(41, ' ') + global + "    45    120 "));
  EXPECT_TRUE(has("   Variable name" + std::string(30 + 7, ' ') + "Defined by" + std::string(20, ' ') +
                  " On                usage lines"));
  EXPECT_TRUE(has(std::string(42, '_') + "     " + std::string(32, '_') + " ______ " +
                  " _____ _____ _____ _____ _____ _____ _____ _____"));
}

TEST(ModernReferences, MembersOfRecordsAndClassesAreNotRoutines) {
  // members.pas: a record's variant fields, a record type inside a class, an interface
  // method mapped to a class's own, overloads whose bodies name their parameter type
  // through a macro, WITH statements, and a property whose methods are named Read and
  // Write. Page 2 begins at line 76.
  const auto listing = List(ReadFixture("members.pas"), {"--no-upper", "--no-structure", "--cross-index"});
  const std::string& out = listing->out;
  const auto line = [](int number, const std::string& text) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%11d", number);
    return digits + std::string("         ") + text;
  };
  // The mapping is no heading; the routine it names gets its reference.
  EXPECT_EQ(Listed(out, 24), line(24, "    function IShape.Area = TotalArea" + Page(1) + ";"));
  // In the record's method the variant fields hide the function Width.
  EXPECT_EQ(Listed(out, 43), line(43, "  Result := Width * Height + Radius;"));
  // The fields of the record inside the class are not the class's.
  EXPECT_EQ(Listed(out, 48), line(48, "  Result := Length(FItems) + Width" + Page(1) + ";"));
  // In a WITH statement the members of its expressions' types come first (of WITH S, E
  // E's before S's); the statement ends at its ';', a block at its END; a cast names
  // its type.
  EXPECT_EQ(Listed(out, 71), line(71, "    Height := Size" + Page(1) + " + Width;"));
  EXPECT_EQ(Listed(out, 74), line(74, "    Clear" + Page(1) + ";"));
  EXPECT_EQ(Listed(out, 75), line(75, "    Radius := Size" + Page(1) + ";"));
  EXPECT_EQ(Listed(out, 78), line(78, "    if TotalArea" + Page(1) + " > 0 then Clear" + Page(1) + " else E.Height := Width" +
                                          Page(1) + ";"));
  EXPECT_EQ(Listed(out, 79), line(79, "  E.Width := Width" + Page(1) + ";"));
  // A property's READ and WRITE are no calls of methods of those names; what they name is.
  EXPECT_EQ(Listed(out, 86), line(86, "    property Value: Integer read Read" + Page(2) + " write Write" + Page(2) + ";"));

  const std::vector<std::string> lines = Lines(out);
  const std::vector<std::string> rows = {
      CrossReferenceRow("DESCRIBE", -1),
      CrossReferenceRow("DESCRIBE", -1),
      CrossReferenceRow("DESCRIBE", 1),
      CrossReferenceRow("DESCRIBE", 1),
      CrossReferenceRow("ISHAPE.AREA", 1),
      CrossReferenceRow("RESIZE", 1),
      CrossReferenceRow("TCELL.READ", -2),
      CrossReferenceRow("TCELL.READ", 2, {86}),
      CrossReferenceRow("TCELL.WRITE", -2),
      CrossReferenceRow("TCELL.WRITE", 2, {86}),
      CrossReferenceRow("TEXTENT.SIZE", -1),
      CrossReferenceRow("TEXTENT.SIZE", 1, {71, 75}),
      CrossReferenceRow("TSHAPES.CLEAR", -1),
      CrossReferenceRow("TSHAPES.CLEAR", 1, {74, 78}),
      CrossReferenceRow("TSHAPES.TOTALAREA", -1),
      CrossReferenceRow("TSHAPES.TOTALAREA", 1, {24, 78}),
      CrossReferenceRow("WIDTH", -1),
      CrossReferenceRow("WIDTH", 1, {48, 65, 78, 79}),
  };
  const auto first = std::find(lines.begin(), lines.end(), rows.front());
  ASSERT_LT(first + static_cast<std::ptrdiff_t>(rows.size()), lines.end());
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(rows.size())), rows);

  // Each prototype of Describe is paired with the body of as many parameters that
  // follows in its order: the types (a macro) are no help.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> describe;
  for (const model::Routine& routine : listing->ctx->modern.model.file.routines) {
    if (routine.key == "DESCRIBE") describe.emplace_back(routine.prototype.line, routine.body.line);
  }
  EXPECT_EQ(describe, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{31, 57}, {32, 63}}));
}

TEST(ModernReferences, ConditionsFollowTheSymbolsTheListingDefines) {
  // conditions.pas: {$IFDEF} and {$IFNDEF} of a symbol the listing defines or undefines
  // are followed as the compiler follows them; a {$DEFINE} in a branch followed only by
  // assumption (of a symbol the listing never sets) sets nothing; a routine declared
  // [EXTERNAL NAME 'x'] has no body to wait for, so the variables after it are global.
  const auto listing = List(ReadFixture("conditions.pas"), {"--cross-index", "--variables"});
  const std::vector<std::string> lines = Lines(listing->out);
  const auto has = [&](const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  const std::vector<std::string> rows = {CrossReferenceRow("OTHER", 1, {45}), CrossReferenceRow("OUTSIDE", 1),
                                         CrossReferenceRow("SHOWN", 1, {44})};
  const auto first = std::find(lines.begin(), lines.end(), rows.front());
  ASSERT_LT(first + static_cast<std::ptrdiff_t>(rows.size()), lines.end());
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(rows.size())), rows);
  // No other row: the report's page ends.
  EXPECT_EQ(first[3].substr(0, 2), "\r\f");
  EXPECT_TRUE(has("COUNT                                   GLOBAL                               41     46    47 "));
}

// A program of `count` procedures, P1 to P<count>, each after the one it calls, and a
// main block that calls the last.
std::string ManyRoutines(int count) {
  std::string source = "program Many;\n";
  for (int k = 1; k <= count; ++k) {
    source += "procedure P" + std::to_string(k) + ";\nbegin\n";
    if (k > 1) source += "  P" + std::to_string(k - 1) + ";\n";
    source += "end;\n";
  }
  return source + "begin\n  P" + std::to_string(count) + ";\nend.\n";
}

TEST(ModernReferences, AHelperIsATypeWithABar) {
  const auto listing = List(ReadFixture("refs.pas"), {"--no-upper"});
  EXPECT_EQ(Listed(listing->out, 38), "         38     \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80   TIntHelper = type helper for Integer");
  EXPECT_EQ(Listed(listing->out, 39), "         39     \xe2\x94\x82       function Doubled: Integer;");
  EXPECT_EQ(Listed(listing->out, 40), "         40     \xe2\x94\x94\xe2\x94\x80\xe2\x94\x80   end;");
}

TEST(ModernReferences, AnyNumberOfRoutinesWhileTheHeapHasRoom) {
  // 400 routines: past the classic table's 299, each call still refers to its routine.
  const auto listing = List(ManyRoutines(400), {"--no-upper", "--no-structure", "--cross-index"});
  // P<k> begins on line 4k - 3 (P1 on line 2), its call on line 4k - 1; 75 lines a
  // page at 17 characters per inch.
  const int mainCall = 4 * 400 + 2;
  EXPECT_EQ(Listed(listing->out, mainCall).substr(20), "  P400" + Page(22) + ";");
  EXPECT_EQ(Listed(listing->out, 4 * 350 - 1).substr(20), "  P349" + Page(19) + ";");
  EXPECT_EQ(listing->ctx->modern.model.file.routines.size(), 400u);
  const std::vector<std::string> lines = Lines(listing->out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), CrossReferenceRow("P400", 22, {mainCall})), lines.end());

  // A small heap holds fewer: the routines past it get no page reference, and the
  // listing goes on.
  const auto small = List(ManyRoutines(400), {"--no-upper", "--no-structure"}, false, 2000);
  const std::size_t kept = small->ctx->modern.model.file.routines.size();
  EXPECT_LT(kept, 400u);
  EXPECT_EQ(Listed(small->out, mainCall).substr(20), "  P400;");
  EXPECT_EQ(Listed(small->out, 4 * 2 - 1).substr(20), "  P1" + Page(1) + ";");
}

}  // namespace
}  // namespace corvex
