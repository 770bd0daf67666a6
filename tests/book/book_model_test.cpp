// A book's calls between its files: the page references of the listing, and the calls of
// the program model that the reports reading it (callers, never called) see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_fixtures.h"
#include "driver/listing_helpers.h"

namespace corvex::testing {
namespace {

// main.pas calls Left.Shared and Right.Twice; Right.Twice calls Shared twice and
// Left.Shared calls Right.Echo (the units use each other in their implementations);
// Left.Lonely calls only itself and Right.Unheard is called by nothing. The files begin
// on pages 2 (main), 3 (left) and 4 (right).
TEST(BookModel, ARoutineCalledFromTwoUnitsHasBothCallersAndAUnitsVariableItsUsesInEveryFile) {
  TestWorld world;
  LoadBookFixture(world, "echo");
  ASSERT_EQ(RunBatch(world, {"-u", "--callers", "--unused", "--variables", "--no-flow", "--no-cross-index", "-o",
                             "e.lst", "main.pas"}),
            0);
  const std::vector<std::string> listing = Lines(world.files.files["e.lst"]);
  EXPECT_EQ(Report(listing, "Callers List"),
            (std::vector<std::string>{
                "                                    Callers List",
                " Procedure/Function   Name            page    Called by                             page",
                "___________________________________    ___    ___________________________________    ___",
                "LEFT.LONELY                              3    LEFT.LONELY                              3",
                "LEFT.SHARED                              3    main program                             2",
                "                                              RIGHT.TWICE                              4",
                "RIGHT.ECHO                               4    LEFT.SHARED                              3",
                "RIGHT.TWICE                              4    main program                             2",
                "RIGHT.UNHEARD                            4",
            }));
  // The whole program is listed: a unit's interface routines are no entry points.
  EXPECT_EQ(Report(listing, "Routines Never Called"),
            (std::vector<std::string>{
                "                                    Routines Never Called",
                " Procedure/Function   Name            page",
                "___________________________________    ___",
                "LEFT.LONELY                              3",
                "RIGHT.UNHEARD                            4",
            }));
  // Right's interface declares Heard: main.pas and Left use it, each through its uses.
  EXPECT_EQ(Report(listing, "Variable Cross Index"),
            (std::vector<std::string>{
                "                                    Variable Cross Index",
                " Variable name                       Defined by               On   Used: file line",
                "___________________________________  ____________________   ____   ____________________",
                "HEARD                                RIGHT                    12   main.pas 9 12 left.pas 17 right.pas 27",
            }));
}

// heirs.pas uses Shapes (TShape with Area and Grow, TLabel with Grow, Hide, Unseen, Shown)
// and Circles (TCircle = class(TShape) with its own Area). The files begin on pages 2
// (heirs), 3 (shapes) and 4 (circles).
TEST(BookModel, MethodsAreFoundInTheClassesTheirClassDerivesFromAcrossUnits) {
  TestWorld world;
  LoadBookFixture(world, "heirs");
  ASSERT_EQ(RunBatch(world, {"-u", "--callers", "--unused", "--no-flow", "--no-cross-index", "-o", "h.lst",
                             "heirs.pas"}),
            0);
  const std::vector<std::string> listing = Lines(world.files.files["h.lst"]);
  // Item is a TLabel in Show and a TCircle in Measure: each call takes the declaration
  // where it stands. TCircle has its own Area, and Grow of TShape; INHERITED Area, a
  // plain Grow in TCircle's method and TShape(Self).Grow are TShape's.
  EXPECT_EQ(References(listing),
            (std::vector<std::string>{"heirs.pas:12->3", "heirs.pas:23->4", "heirs.pas:24->3", "heirs.pas:29->2",
                                      "heirs.pas:30->2", "circles.pas:19->3", "circles.pas:20->3",
                                      "circles.pas:21->3"}));
  EXPECT_EQ(Report(listing, "Callers List"),
            (std::vector<std::string>{
                "                                    Callers List",
                " Procedure/Function   Name            page    Called by                             page",
                "___________________________________    ___    ___________________________________    ___",
                "CIRCLES.TCIRCLE.AREA                     4    HEIRS.MEASURE                            2",
                "HEIRS.MEASURE                            2    main program                             2",
                "HEIRS.SHOW                               2    main program                             2",
                "SHAPES.TLABEL.GROW                       3    HEIRS.SHOW                               2",
                "SHAPES.TLABEL.HIDE                       3",
                "SHAPES.TLABEL.SHOWN                      3",
                "SHAPES.TLABEL.UNSEEN                     3",
                "SHAPES.TSHAPE.AREA                       3    CIRCLES.TCIRCLE.AREA                     4",
                "SHAPES.TSHAPE.GROW                       3    CIRCLES.TCIRCLE.AREA                     4",
                "                                              HEIRS.MEASURE                            2",
            }));
  // Labels[0].Hide calls a Hide of a type not known, and Shown in circles.pas stands in
  // a WITH statement: TLabel.Hide and TLabel.Shown may be what they call.
  EXPECT_EQ(Report(listing, "Routines Never Called"),
            (std::vector<std::string>{
                "                                    Routines Never Called",
                " Procedure/Function   Name            page",
                "___________________________________    ___",
                "SHAPES.TLABEL.UNSEEN                     3",
            }));
}

}  // namespace
}  // namespace corvex::testing
