// The program model a classic run fills from its tables: routines with their headings
// and pages, calls with their callers, declarations and uses.
#include "model/classic_model.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "support/test_world.h"

namespace corvex {
namespace {

using testing::TestWorld;

// Lists `source` (and its include files) with `args` and keeps the run.
std::unique_ptr<RunContext> ListWith(TestWorld& world, const std::string& source,
                                std::vector<std::string> args) {
  // The source always goes in as prog.pas. The screen bytes are not cleared here, so a second run
  // in the same world adds to those of the first unless the test clears them in between.
  world.files.files["prog.pas"] = source;
  auto ctx = world.NewRun();
  args.insert(args.begin(), "--batch");
  args.insert(args.begin() + 1, "--screen");
  args.push_back("prog.pas");
  std::string error;
  // A failed parse or run is recorded but does not stop the test: the context is still returned,
  // and the caller's own checks run on whatever it holds.
  EXPECT_TRUE(ParseCommandLine(args, &ctx->commandLine, &error)) << error;
  EXPECT_EQ(RunListing(*ctx), 0);
  return ctx;
}

// Each call as "caller>callee@file:line", the main block named "main".
std::vector<std::string> Calls(const model::ProgramModel& program) {
  std::vector<std::string> calls;
  for (const model::Call& call : program.calls) {
    // A call from the main block has no routine to index, so kNone has to be caught before the
    // lookup. The callee is looked up unchecked.
    const std::string caller = call.caller == model::kNone ? "main" : program.routines[call.caller].spelling;
    calls.push_back(caller + ">" + program.routines[call.callee].spelling + "@" +
                    std::to_string(call.place.file) + ":" + std::to_string(call.place.line));
  }
  return calls;
}

// The expectations below quote these line numbers, so a line put in here shifts them all, the
// lineCount of 13 included.
const std::string kProgram =
    "program Model;\r\n"                          // 1
    "var total: integer;\r\n"                     // 2
    "procedure Later(n: integer); forward;\r\n"   // 3
    "function Twice(k: integer): integer;\r\n"    // 4
    "  procedure Note;\r\n"                       // 5
    "  begin total := total + 1 end;\r\n"         // 6
    "begin\r\n"                                   // 7
    "  Note; Twice := k + k\r\n"                  // 8
    "end;\r\n"                                    // 9
    "{$I part.inc}\r\n"                           // 10
    "begin\r\n"                                   // 11
    "  total := Twice(2); Later(total)\r\n"       // 12
    "end.\r\n";                                   // 13

const std::string kInclude =
    "procedure Later(n: integer);\r\n"            // part.inc 1
    "begin if n > 0 then Later(n - 1) end;\r\n";  // part.inc 2

TEST(ClassicModel, RoutinesCallsAndDeclarationsComeFromTheTables) {
  TestWorld world;
  world.files.files["part.inc"] = kInclude;
  // The declarations and uses are recorded for the variable index.
  auto ctx = ListWith(world, kProgram, {"--callers", "--variables"});
  const model::ProgramModel& program = ctx->model;

  ASSERT_EQ(program.files.size(), 2u);
  EXPECT_EQ(program.files[0].path, "prog.pas");
  EXPECT_EQ(program.files[0].lineCount, 13u);
  EXPECT_EQ(program.files[1].path, "part.inc");
  EXPECT_EQ(program.files[1].kind, model::FileKind::kInclude);
  EXPECT_EQ(program.files[1].includedFrom, 0u);

  // The forward heading and its body are one routine; Note is nested in Twice.
  ASSERT_EQ(program.routines.size(), 3u);
  const model::Routine& later = program.routines[0];
  EXPECT_EQ(later.spelling, "Later");
  EXPECT_EQ(later.key, "LATER");
  // The text after the name, without the closing semicolon and the forward directive.
  EXPECT_EQ(later.signature, "(n: integer)");
  EXPECT_EQ(std::make_tuple(later.prototype.file, later.prototype.line), std::make_tuple(0u, 3u));
  EXPECT_EQ(std::make_tuple(later.body.file, later.body.line, later.endLine), std::make_tuple(1u, 1u, 2u));
  EXPECT_EQ(later.bodyPage, 1);
  const model::Routine& twice = program.routines[1];
  EXPECT_EQ(twice.kind, model::RoutineKind::kFunction);
  EXPECT_EQ(twice.signature, "(k: integer): integer");
  EXPECT_EQ(std::make_tuple(twice.body.line, twice.endLine), std::make_tuple(4u, 9u));
  EXPECT_EQ(program.routines[2].spelling, "Note");
  EXPECT_EQ(program.routines[2].outer, 1u);
  EXPECT_EQ(program.routines[2].endLine, 6u);

  // Neither the name on the body's heading nor the result assignment is a call.
  EXPECT_EQ(Calls(program), (std::vector<std::string>{"Twice>Note@0:8",
                                                      "Later>Later@1:2", "main>Twice@0:12",
                                                      "main>Later@0:12"}));
  EXPECT_EQ(program.calls[0].page, 1);

  // Parameters are the names declared on their routine's heading line.
  std::vector<std::string> declarations;
  // Each entry reads key/owner/kind/file:line, with "-" for a declaration outside the routines and
  // "v" for whatever is not a parameter.
  for (const model::Declaration& d : program.declarations) {
    const std::string owner = d.routine == model::kNone ? "-" : program.routines[d.routine].spelling;
    declarations.push_back(d.key + "/" + owner + "/" +
                           (d.kind == model::DeclarationKind::kParameter ? "p" : "v") + "/" +
                           std::to_string(d.place.file) + ":" + std::to_string(d.place.line));
  }
  // N is there twice, once for the forward heading and once for the body's, and both belong to the
  // one routine Later.
  EXPECT_EQ(declarations, (std::vector<std::string>{"TOTAL/-/v/0:2", "N/Later/p/0:3", "K/Twice/p/0:4",
                                                    "N/Later/p/1:1"}));
  std::vector<std::string> uses;
  for (const model::Use& use : program.uses) {
    uses.push_back(program.declarations[use.declaration].key + "@" + std::to_string(use.place.file) + ":" +
                   std::to_string(use.place.line));
  }
  EXPECT_EQ(uses, (std::vector<std::string>{"TOTAL@0:6", "TOTAL@0:6", "K@0:8", "K@0:8", "N@1:2", "N@1:2",
                                            "TOTAL@0:12", "TOTAL@0:12"}));
}

TEST(ClassicModel, IsFilledOnlyForAnOutputThatReadsIt) {
  TestWorld world;
  world.files.files["part.inc"] = kInclude;
  auto plain = ListWith(world, kProgram, {"--flow"});
  EXPECT_FALSE(plain->modelNotes.gathering);
  EXPECT_TRUE(plain->model.routines.empty());
  const std::string flowListing = world.devices.screenBytes;

  // The model's analysis takes the flow records; the listing stays as without it.
  world.devices.screenBytes.clear();
  // The baseline: the same source without flow marks and without an output that needs the model.
  auto noFlow = ListWith(world, kProgram, {"--no-flow"});
  const std::string without = world.devices.screenBytes;
  world.devices.screenBytes.clear();
  // The first two options are each taken back by the one after it, which leaves the call graph as
  // the output that asks for the model.
  auto modelled = ListWith(world, kProgram, {"--no-flow", "--unused", "--no-unused", "--callers", "--no-callers",
                                        "--call-graph=x.dot"});
  EXPECT_TRUE(modelled->modelNotes.gathering);
  EXPECT_EQ(modelled->model.routines.size(), 3u);
  // Just the beginning is compared, so text that the run adds after the listing does not matter.
  EXPECT_EQ(world.devices.screenBytes.substr(0, without.size()), without);
  // Shows that flow marks do change this listing; otherwise the comparison above could not notice
  // them.
  EXPECT_NE(flowListing, without);
}

}  // namespace
}  // namespace corvex
