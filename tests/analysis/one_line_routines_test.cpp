// Calls written on the line of a routine's heading, or on the line of the main
// program's BEGIN, belong to that routine's body or to the main body.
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

TEST(OneLineRoutines, CallsAfterTheHeadingFollowItsHeadingRecord) {
  FlowPass f;
  PassLines(*f.ctx, {"program T;",
                     "procedure A; begin end;",
                     "procedure B; begin A; A end;",
                     "procedure C;",
                     "  procedure D; begin B end;",
                     "begin D end;",
                     "begin",
                     "  C",
                     "end."});
  EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.flowHead),
            (std::vector<std::string>{"A/0", "B/0", "A/0", "A/0", "C/0", "D/1", "B/1", "D/0"}));
  EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.mainFlowHead), (std::vector<std::string>{"C/0"}));
}

TEST(OneLineRoutines, ASupersededForwardNameIsNoCallOfTheBody) {
  FlowPass f;
  PassLines(*f.ctx, {"procedure P; forward;", "procedure Q; begin P end;",
                     "procedure P; begin Q end;"});
  // The name after the second PROCEDURE refers to the forward entry as before the
  // body; Q after it is called by P's body.
  EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.flowHead),
            (std::vector<std::string>{"P/0", "Q/0", "P/0", "P/0", "P/0", "Q/0"}));
}

TEST(OneLineRoutines, CallsAfterTheMainBeginBelongToTheMainBody) {
  FlowPass f;
  PassLines(*f.ctx, {"procedure Init; begin end;", "procedure Run; begin end;",
                     "begin Init;", "  Run", "end."});
  EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.flowHead), (std::vector<std::string>{"INIT/0", "RUN/0"}));
  EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.mainFlowHead),
            (std::vector<std::string>{"INIT/0", "RUN/0"}));
}

TEST(OneLineRoutines, AMainBodyOnOneLine) {
  FlowPass f;
  PassLines(*f.ctx, {"procedure Go; begin end;", "begin Go end."});
  EXPECT_EQ(Chain(*f.ctx, f.ctx->procedures.mainFlowHead), (std::vector<std::string>{"GO/0"}));
  EXPECT_TRUE(f.ctx->procedures.inMainBody);
}

}  // namespace
}  // namespace corvex
