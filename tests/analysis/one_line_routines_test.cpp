// Calls written on the line of a routine's heading belong to that routine's body when
// they stand after a BEGIN of the line; the others, and all calls of a heading line
// without BEGIN, are made where the line stands, before the heading. Calls after the
// main program's BEGIN belong to the main body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/source_pass.h"

namespace corvex {
namespace {

using testing::NewAnalysisRun;
using testing::PassLines;
using testing::TestWorld;

// Each record of a chain as "NAME/level", in chain order.
std::vector<std::string> Chain(const RunContext& ctx, std::int32_t head) {
  std::vector<std::string> records;
  for (std::int32_t at = head; at != kNoRecord; at = ctx.procedures.flowRecords[at].next) {
    const int code = ctx.procedures.flowRecords[at].code;
    const int magnitude = code < 0 ? -code : code;
    records.push_back(ctx.procedures.entries[magnitude % 300].name + "/" +
                      std::to_string(magnitude / 300));
  }
  return records;
}

struct FlowPass {
  TestWorld world;
  std::unique_ptr<RunContext> ctx = NewAnalysisRun(world);
  FlowPass() { ctx->options.showProgramFlow = true; }
};

TEST(OneLineRoutines, TheChainsOfHeadingLinesAndMainBodyLines) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> flow;  // the flowHead chain
    std::vector<std::string> main;  // the mainFlowHead chain
  };
  const std::vector<Case> cases = {
      {"calls after a BEGIN of the heading line follow its heading record",
       {"program T;", "procedure A; begin end;", "procedure B; begin A; A end;", "procedure C;",
        "  procedure D; begin B end;", "begin D end;", "begin", "  C", "end."},
       {"A/0", "B/0", "A/0", "A/0", "C/0", "D/1", "B/1", "D/0"},
       {"C/0"}},
      {"a parameter named like a routine is a call where the line stands",
       {"procedure A; begin end;", "procedure B(A: integer);", "begin end;"},
       {"A/0", "A/0", "B/0"},
       {}},
      {"so is the name after the dot of a qualified method heading",
       {"procedure IsTarget; forward;", "function TReader.IsTarget: boolean;", "begin end;"},
       {"ISTARGET/0", "ISTARGET/0", "TREADER/0"},
       {}},
      {"of a one-line routine, the parameter is called before it, the body's call after",
       {"procedure A; begin end;", "procedure B; begin end;", "procedure Outer;",
        "  procedure C(A: integer); begin B end;", "begin C end;"},
       {"A/0", "B/0", "OUTER/0", "A/0", "C/1", "B/1", "C/0"},
       {}},
      {"the superseded forward name is no call of the body",
       {"procedure P; forward;", "procedure Q; begin P end;", "procedure P; begin Q end;"},
       {"P/0", "Q/0", "P/0", "P/0", "P/0", "Q/0"},
       {}},
      {"calls after the main program's BEGIN belong to the main body",
       {"procedure Init; begin end;", "procedure Run; begin end;", "begin Init;", "  Run", "end."},
       {"INIT/0", "RUN/0"},
       {"INIT/0", "RUN/0"}},
      {"a main body on one line",
       {"procedure B; begin end;", "begin B end."},
       {"B/0"},
       {"B/0"}},
  };
  for (const Case& c : cases) {
    FlowPass f;
    for (const std::string& line : c.lines) PassLines(*f.ctx, {line});
    EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.flowHead), c.flow) << c.what;
    EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.mainFlowHead), c.main) << c.what;
  }
}

TEST(OneLineRoutines, AMainBodyOnOneLineOpensTheMainBody) {
  FlowPass f;
  PassLines(*f.ctx, {"procedure Go; begin end;", "begin Go end."});
  EXPECT_TRUE(f.ctx->procedures.inMainBody);
}

// A heading the full table cannot take registers nothing, and the calls on its line
// are linked as on any other line.
TEST(OneLineRoutines, AHeadingBeyondTheTableLeavesItsLinesCallsInPlace) {
  FlowPass f;
  PassLines(*f.ctx, {"procedure A; begin end;"});
  for (int i = 2; i <= kMaxProcedures; ++i) PassLines(*f.ctx, {"procedure P" + std::to_string(i) + "; begin end;"});
  ASSERT_EQ(f.ctx->procedures.procedureCount, kMaxProcedures);
  PassLines(*f.ctx, {"procedure Extra; begin A end;"});
  EXPECT_EQ(f.ctx->procedures.procedureCount, kMaxProcedures);
  const std::vector<std::string> chain = Chain(*f.ctx, f.ctx->procedures.flowHead);
  ASSERT_EQ(chain.size(), static_cast<std::size_t>(kMaxProcedures + 1));
  EXPECT_EQ(chain.back(), "A/0");
}

}  // namespace
}  // namespace corvex
