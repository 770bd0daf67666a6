// Inputs on which listing tools are known to hang, abort, run away or stop short.
// Each is listed to its last line, in bounded time and output, with all of the
// analysis switched on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>

#include "hardening/memory_run.h"

namespace corvex::testing {
namespace {

struct Adversary {
  std::string source;
  std::map<std::string, std::string> includes;
  int lines;                  // the lines the listing must reach, include lines counted
  std::string mustNotAppear;  // bytes after the end of the text, if any
};

std::string Repeat(const std::string& text, int times) {
  std::string all;
  all.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

Adversary RandomMegabyte() {
  std::mt19937 random(7);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random() & 255);
    if (c == 26) c = 27;  // a Ctrl-Z would end the text early
  }
  // A byte ends a line when it is a line feed once its top bit is cleared.
  auto endsLine = [](char c) { return (c & 127) == '\n'; };
  int lines = 0;
  for (const char c : bytes) lines += endsLine(c);
  if (!endsLine(bytes.back())) ++lines;
  return {bytes, {}, lines, ""};
}

const std::map<std::string, std::function<Adversary()>>& Adversaries() {
  static const std::map<std::string, std::function<Adversary()>> all = {
      {"FiveMegabyteLine",
       [] {
         return Adversary{Repeat("a := b; ", 5 << 17) + "\nsentinel;\n", {}, 2, ""};
       }},
      {"MegabyteIdentifier",
       [] {
         const std::string name(1 << 20, 'a');
         return Adversary{
             "var " + name + ": integer;\nbegin\n" + name + " := 1;\nend.\n", {}, 4, ""};
       }},
      {"NulBytes",
       [] {
         return Adversary{Repeat(std::string(100, '\0') + "\n", 1000), {}, 1000, ""};
       }},
      {"RandomMegabyte", RandomMegabyte},
      {"OneOpenBrace",
       [] {
         return Adversary{"{", {}, 1, ""};
       }},
      {"UnclosedParenComment",
       [] {
         return Adversary{"program p;\nbegin\n(* never closed\nend.\n", {}, 4, ""};
       }},
      {"UnclosedString",
       [] {
         return Adversary{"program p;\nbegin\n  s := 'never closed", {}, 3, ""};
       }},
      {"FiftyThousandBraces",
       [] {
         return Adversary{std::string(50000, '{') + "\n" + Repeat("{\n", 50000), {}, 50001, ""};
       }},
      {"TwentyThousandBegins",
       [] {
         return Adversary{
             "program p;\n" + Repeat("begin\n", 20000) + Repeat("end;\n", 20000), {}, 40001, ""};
       }},
      {"CrLfWithCtrlZ",
       [] {
         return Adversary{
             "program p;\r\nbegin\r\nend.\r\n\x1a"
             "after the end\r\n",
             {},
             3,
             "after the end"};
       }},
      // input.pas leads to a.inc, a.inc to b.inc; b.inc names a.inc, itself and the
      // main file, and the main file as an include names a.inc again. Only the
      // directives that lead back to a file already opened are not followed.
      {"IncludeCycle",
       [] {
         return Adversary{"{$I a.inc}\nmain;\n",
                          {{"a.inc", "{$I b.inc}\nina;\n"},
                           {"b.inc", "{$I a.inc}\n{$I b.inc}\n{$I input.pas}\ninb;\n"}},
                          8,
                          "ina;"};
       }},
  };
  return all;
}

std::vector<std::string> AdversaryNames() {
  std::vector<std::string> names;
  for (const auto& [name, make] : Adversaries()) names.push_back(name);
  return names;
}

class Adversarial : public ::testing::TestWithParam<std::string> {};

TEST_P(Adversarial, ListsToTheEndInBoundedTimeAndOutput) {
  const Adversary input = Adversaries().at(GetParam())();
  TestWorld world;
  for (const auto& [name, bytes] : input.includes) world.files.files[name] = bytes;
  const auto start = std::chrono::steady_clock::now();
  const MemoryRun run =
      ListInMemory(world, input.source, {"--flow", "--variables", "--structure", "--hilite"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.ctx->reader.globalLineNumber, static_cast<std::int16_t>(input.lines + 1))
      << "the listing must reach the last line";
  ASSERT_GE(run.listing.size(), 4u);
  EXPECT_EQ(run.listing.substr(run.listing.size() - 4), kEndCodes);
  // A listed line holds at most 255 bytes after its margin; headings and reports add
  // a few hundred bytes a page.
  EXPECT_LT(run.listing.size(), 600u * static_cast<std::size_t>(input.lines + 100));
  if (!input.mustNotAppear.empty()) {
    EXPECT_EQ(run.listing.find(input.mustNotAppear), std::string::npos);
  }
  EXPECT_LT(seconds, 20.0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Adversarial, ::testing::ValuesIn(AdversaryNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.param;
                         });

}  // namespace
}  // namespace corvex::testing
