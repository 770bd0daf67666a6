// Sources that run the fixed tables, the 16-bit counters and the modeled heap to
// their limits and past them. Each is listed to its last line and closed normally;
// under the sanitizer build a counter that wraps must do so without undefined
// behaviour and a full table must never be written past its end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include "hardening/memory_run.h"

namespace corvex::testing {
namespace {

std::string Numbered(const std::string& before, int from, int to, const std::string& after) {
  std::string all;
  for (int i = from; i <= to; ++i) all += before + std::to_string(i) + after;
  return all;
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct Limit {
  std::string source;
  int lines;
  std::vector<std::string> options;
  std::vector<std::string> mustAppear;  // texts the listing must hold
  std::function<void(const MemoryRun&)> check = [](const MemoryRun&) {};
};

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

const std::map<std::string, std::function<Limit()>>& LimitSources() {
  static const std::map<std::string, std::function<Limit()>> all = {
      {"MegabyteLines",
       [] {
         const std::string line(1 << 20, 'x');
         return Limit{Repeat(line + "\n", 4) + "last;\n", 5, {}, {"last;"}};
       }},
      // The global line number reaches 32767 on the last line and wraps after it.
      {"Lines32767",
       [] {
         return Limit{Repeat("x;\n", 32767), 32767, {}, {"32767 "}};
       }},
      {"Lines40000",
       [] {
         return Limit{Repeat("x;\n", 40000), 40000, {}, {"32767 ", "-32768 ", "-25536 "}};
       }},
      // 300 routines nested in each other, each with a local; 300 blocks in the innermost.
      {"Nesting300",
       [] {
         const std::string source =
             "program p;\n" + Numbered("procedure q", 1, 300, "(a: integer);\nvar v: integer;\n") +
             Repeat("begin v := a;\n", 300) + Repeat("end;\n", 600) + "begin q1(1) end.\n";
         return Limit{source, 1 + 600 + 300 + 600 + 1, {}, {}};
       }},
      {"RecordsNested300",
       [] {
         return Limit{"type t = " + Repeat("record a: integer; b: ", 300) + "\n" +
                          Repeat("record c: char end;\n", 300) + "begin end.\n",
                      302,
                      {},
                      {}};
       }},
      // 400 routines fill the procedure table; each is called from the main body.
      {"Routines400",
       [] {
         return Limit{
             Numbered("procedure r", 1, 400, "; begin end;\n") + "begin\n" +
                 Numbered("r", 1, 400, ";\n") + "end.\n",
             802,
             {},
             {},
             [](const MemoryRun& run) {
               EXPECT_EQ(run.ctx->procedures.procedureCount, 299);
               // Said once, however many routines are dropped.
               const auto& devices = dynamic_cast<const MemoryDevices&>(run.ctx->platform.devices);
               EXPECT_EQ(devices.errorLines, (std::vector<std::string>{
                                                 "corvex: input.pas has more than 299 routines; the rest get no "
                                                 "page references (--dialect=modern has no limit)"}));
             }};
       }},
      // 400 headings without bodies: none of their scopes is ever closed.
      {"HeadingsWithoutBodies400",
       [] {
         return Limit{Numbered("procedure h", 1, 400, "(x: integer);\n") + "begin h1(1) end.\n",
                      401,
                      {},
                      {}};
       }},
      // 3,000 calls overfill the call table; page references go on all the same.
      {"Calls3000",
       [] {
         return Limit{"procedure r; begin end;\nbegin\n" + Repeat("r;\n", 3000) + "end.\n",
                      3003,
                      {},
                      {},
                      [](const MemoryRun& run) {
                        EXPECT_EQ(run.ctx->procedures.callCount, 2000);
                        EXPECT_EQ(Count(run.listing, "{PG  1}"), 3000);
                      }};
       }},
      // 25 names a line; the count of names wraps three times.
      {"Names100000",
       [] {
         std::string source = "var\n";
         for (int line = 0; line < 4000; ++line) {
           source += Numbered(" v", line * 25 + 1, line * 25 + 24, ",") + " v" +
                     std::to_string(line * 25 + 25) + ": integer;\n";
         }
         return Limit{
             source + "begin\n  v1 := v100000;\nend.\n", 4004, {}, {}, [](const MemoryRun& run) {
               EXPECT_EQ(run.ctx->declarations.declarationCount, static_cast<std::int16_t>(100000));
             }};
       }},
      // The reserve is reached before the first record.
      {"HeapOfOneParagraph",
       [] {
         return Limit{
             "var a: integer;\nprocedure r(b: integer); begin a := b end;\nbegin r(a) end.\n",
             3,
             {"--heap=1"},
             {},
             [](const MemoryRun& run) {
               EXPECT_TRUE(run.ctx->declarations.records.empty());
               EXPECT_TRUE(run.ctx->procedures.flowRecords.empty());
             }};
       }},
      {"HeapJustAboveTheReserve",
       [] {
         // The first record takes the figure from 801 to 798.
         return Limit{
             "var a, b, c: integer;\nprocedure r(d: integer); begin a := d end;\nbegin r(a) end.\n",
             3,
             {"--heap=801"},
             {},
             [](const MemoryRun& run) {
               EXPECT_EQ(run.ctx->declarations.records.size(), 1u);
               EXPECT_TRUE(run.ctx->procedures.flowRecords.empty());
             }};
       }},
      // r1 calls r2, which calls r3, ... down to r60: a chain longer than the 50
      // routines the flow diagram keeps on its path.
      {"FlowChain60",
       [] {
         std::string source = "program p;\nprocedure r60;\nbegin\nend;\n";
         for (int i = 59; i >= 1; --i) {
           source += "procedure r" + std::to_string(i) + ";\nbegin\n  r" + std::to_string(i + 1) +
                     "\nend;\n";
         }
         // The diagram follows the chain to the 50th routine and stops there.
         std::string indent;
         for (int d = 1; d < 50; ++d) indent += " \xb3 ";
         return Limit{source + "begin\n  r1\nend.\n",
                      1 + 3 + 4 * 59 + 3,
                      {"--level-limit=99"},
                      {},
                      [indent](const MemoryRun& run) {
                        EXPECT_NE(run.listing.find(indent + "R50\r\n"), std::string::npos);
                        EXPECT_EQ(run.listing.find(indent + " \xb3 R51"), std::string::npos);
                      }};
       }},
  };
  return all;
}

std::vector<std::string> LimitNames() {
  std::vector<std::string> names;
  for (const auto& [name, make] : LimitSources()) names.push_back(name);
  return names;
}

class AtTheLimit : public ::testing::TestWithParam<std::string> {};

TEST_P(AtTheLimit, ListedToTheEndAndClosed) {
  const Limit input = LimitSources().at(GetParam())();
  std::vector<std::string> options{"--flow", "--variables", "--structure"};
  options.insert(options.end(), input.options.begin(), input.options.end());
  TestWorld world;
  const auto start = std::chrono::steady_clock::now();
  const MemoryRun run = ListInMemory(world, input.source, options);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.ctx->reader.globalLineNumber, static_cast<std::int16_t>(input.lines + 1));
  ASSERT_GE(run.listing.size(), 4u);
  EXPECT_EQ(run.listing.substr(run.listing.size() - 4), kEndCodes);
  for (const std::string& text : input.mustAppear) {
    EXPECT_NE(run.listing.find(text), std::string::npos) << text;
  }
  EXPECT_LT(run.listing.size(), 2000u * static_cast<std::size_t>(input.lines + 100));
  input.check(run);
  EXPECT_LT(seconds, 20.0);
}

INSTANTIATE_TEST_SUITE_P(Sources, AtTheLimit, ::testing::ValuesIn(LimitNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.param;
                         });

}  // namespace
}  // namespace corvex::testing
