// The reports of the program model: who calls each routine, and which routines nothing
// calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "support/test_world.h"
#include "xref/unused_report.h"

namespace corvex {
namespace {

using testing::TestWorld;

// Mutual recursion through a FORWARD declaration (Ping, Pong), routines nested in Ping
// (Helper; Orphan, which only calls itself), a routine called from three places
// (Leaf), and one that nothing calls (Spare).
const char* const kCalls =
    "program Calls;\r\n"
    "procedure Leaf;\r\n"
    "begin\r\n"
    "end;\r\n"
    "procedure Spare;\r\n"                    // 5
    "begin\r\n"
    "  Leaf\r\n"
    "end;\r\n"
    "procedure Ping(k: integer); forward;\r\n"
    "procedure Pong(k: integer);\r\n"         // 10
    "begin\r\n"
    "  if k > 0 then Ping(k - 1)\r\n"
    "end;\r\n"
    "procedure Ping(k: integer);\r\n"
    "  procedure Helper;\r\n"                 // 15
    "  begin\r\n"
    "    Leaf\r\n"
    "  end;\r\n"
    "  procedure Orphan;\r\n"
    "  begin\r\n"                             // 20
    "    Orphan\r\n"
    "  end;\r\n"
    "begin\r\n"
    "  Helper;\r\n"
    "  Pong(k)\r\n"                           // 25
    "end;\r\n"
    "begin\r\n"
    "  Ping(3);\r\n"
    "  Leaf\r\n"
    "end.\r\n";

// The report pages of a listing: each page after its heading block, without the margin.
std::vector<std::string> ReportLines(TestWorld& world, const std::vector<std::string>& options) {
  world.files.files["calls.pas"] = kCalls;
  auto ctx = world.NewRun();
  std::vector<std::string> args = {"--batch", "-o", "out.lst", "--no-cross-index"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("calls.pas");
  std::string error;
  EXPECT_TRUE(ParseCommandLine(args, &ctx->commandLine, &error)) << error;
  EXPECT_EQ(RunListing(*ctx), 0);
  const std::string& out = world.files.files["out.lst"];
  std::vector<std::string> lines;
  std::size_t at = out.find("\r\f") + 2;  // past the listing's page
  int heading = 6;
  while (at < out.size()) {
    std::size_t end = out.find("\r\n", at);
    if (end == std::string::npos) break;
    std::string line = out.substr(at, end - at);
    at = end + 2;
    if (line.rfind("\r\f", 0) == 0) {  // a page feed begins the next page's heading
      heading = 6;
      line.erase(0, 2);
    }
    if (heading > 0) {
      --heading;
      continue;
    }
    lines.push_back(line.substr(6));
  }
  return lines;
}

std::string Pad(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}
// A row: the routine (with its page) when named, then a caller with its page.
std::string Row(const std::string& routine, const std::string& caller = "") {
  std::string row = routine.empty() ? std::string(42, ' ') : Pad(routine, 35) + "      1";
  if (!caller.empty()) row += "    " + Pad(caller, 35) + "      1";
  return row;
}

TEST(CallReports, CallersAreListedOncePerRoutineInCrossReferenceOrder) {
  TestWorld world;
  const std::vector<std::string> expected = {
      "                                    Callers List",
      "",
      " Procedure/Function   Name            page    Called by                             page",
      "___________________________________    ___    ___________________________________    ___",
      "",
      Row("HELPER", "PING"),
      Row("LEAF", "main program"),
      Row("", "HELPER"),
      Row("", "SPARE"),
      Row("ORPHAN", "ORPHAN"),
      Row("PING", "main program"),
      Row("", "PONG"),
      Row("PONG", "PING"),
      Row("SPARE"),
  };
  EXPECT_EQ(ReportLines(world, {"--callers"}), expected);
}

TEST(CallReports, UnusedRoutinesAreThoseNothingElseCalls) {
  TestWorld world;
  const std::vector<std::string> expected = {
      "                                    Routines Never Called",
      "",
      " Procedure/Function   Name            page",
      "___________________________________    ___ ",
      "",
      Row("ORPHAN"),
      Row("SPARE"),
  };
  EXPECT_EQ(ReportLines(world, {"--unused"}), expected);
}

// Routines called from outside the listing are entry points, each with its reason.
TEST(CallReports, EntryPointsAreNamedWithTheirReason) {
  model::ProgramModel program;
  model::FileModel file;
  file.files.push_back(model::SourceFile{"geo.pas", "Geo", "GEO", model::FileKind::kUnit, model::kNone, 9, 1, {}});
  const auto routine = [&](const std::string& key, auto set) {
    model::Routine r;
    r.key = key;
    set(r);
    file.routines.push_back(r);
  };
  routine("TSHAPE.PAINT", [](model::Routine& r) { r.isOverride = true; r.owner = 0; });
  routine("TFORM1.BUTTONCLICK", [](model::Routine& r) { r.owner = 0; r.signature = "(Sender : TObject)"; });
  routine("TFORM1.SHOW", [](model::Routine& r) { r.isPublished = true; r.owner = 0; });
  routine("AREA", [](model::Routine& r) { r.isInterface = true; });
  routine("HIDDEN", [](model::Routine&) {});
  routine("TSHAPE.MOVE", [](model::Routine& r) { r.owner = 0; r.signature = "(Sender: TObject; X: Integer)"; });
  model::Add(program, std::move(file));

  std::vector<std::string> reasons;
  for (const model::Routine& r : program.routines) reasons.emplace_back(EntryPointReason(program, r));
  EXPECT_EQ(reasons, (std::vector<std::string>{"override", "event handler", "event handler", "interface", "", ""}));

  // Overloads stand or fall together; a routine calling itself is not called.
  model::ProgramModel calls;
  model::FileModel one;
  one.files.push_back(model::SourceFile{"w.pas", "W", "W", model::FileKind::kProgram, model::kNone, 9, 1, {}});
  for (const char* key : {"WRITE", "WRITE", "LOOP", "+"}) {
    model::Routine r;
    r.key = key;
    r.kind = key[0] == '+' ? model::RoutineKind::kOperator : model::RoutineKind::kProcedure;
    one.routines.push_back(r);
  }
  one.calls.push_back(model::Call{model::kNone, 0, {0, 5, 1}, 1});
  one.calls.push_back(model::Call{2, 2, {0, 6, 1}, 1});
  model::Add(calls, std::move(one));
  EXPECT_EQ(CalledFromElsewhere(calls), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(EntryPointReason(calls, calls.routines[3]), "operator");

  // A unit listed with the program that uses it: its interface is called or unused.
  model::FileModel main;
  main.files.push_back(model::SourceFile{"app.pas", "App", "APP", model::FileKind::kProgram, model::kNone, 9, 1, {}});
  model::Add(program, std::move(main));
  EXPECT_EQ(EntryPointReason(program, program.routines[3]), "");
}

}  // namespace
}  // namespace corvex
