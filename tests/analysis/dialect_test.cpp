// Choosing the dialect (--dialect, CORVEX_DIALECT) and the note a classic batch run
// gives when its source plainly is Object Pascal.
#include "analysis/dialect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/listing_helpers.h"

namespace corvex {
namespace {

// Lists `source` in a batch run with `args` and the environment's CORVEX_DIALECT
// (none when empty); returns the run's dialect and its error lines.
struct Listed {
  bool modern;
  std::vector<std::string> errors;
  std::string listing;
};

// The case's own arguments go between "--batch" and the output and source names, so each test
// passes only what it is about. The run must end with 0, so a case whose command line fails to
// parse cannot go through here.
Listed List(const std::string& source, std::vector<std::string> args, const char* variable = nullptr) {
  testing::TestWorld world;
  world.files.files["prog.pas"] = source;
  // A null pointer leaves the variable unset, while "" sets it to an empty value; the last
  // precedence check below relies on that difference to show that a set but empty variable still
  // gives classic.
  if (variable != nullptr) world.environment.variables["CORVEX_DIALECT"] = variable;
  auto ctx = world.NewRun();
  std::string error;
  args.insert(args.begin(), "--batch");
  args.insert(args.end(), {"-o", "out.lst", "prog.pas"});
  EXPECT_TRUE(ParseCommandLine(args, &ctx->commandLine, &error)) << error;
  EXPECT_EQ(RunListing(*ctx), 0);
  return Listed{ctx->dialect.modern, world.devices.errorLines, world.files.files["out.lst"]};
}

// Must match the message byte for byte; the source name in it is the one List gives its input.
const std::string kNote = "corvex: prog.pas looks like Object Pascal; --dialect=modern lists it better";

TEST(Dialect, TheOptionWinsOverTheVariableAndClassicIsTheDefault) {
  EXPECT_FALSE(List("x\n", {}).modern);
  EXPECT_TRUE(List("x\n", {"--dialect=modern"}).modern);
  EXPECT_TRUE(List("x\n", {}, "modern").modern);
  EXPECT_FALSE(List("x\n", {"--dialect=classic"}, "modern").modern);
  EXPECT_TRUE(List("x\n", {"--dialect=modern"}, "classic").modern);
  EXPECT_FALSE(List("x\n", {}, "").modern);

  // A wrong value in the environment does not stop the run: it leaves one error line, the listing
  // goes on as classic, and List still sees the result 0.
  const Listed unknown = List("x\n", {}, "moden");
  EXPECT_FALSE(unknown.modern);
  EXPECT_EQ(unknown.errors, std::vector<std::string>{
                                "corvex: CORVEX_DIALECT='moden' is neither classic nor modern; listing as classic"});

  // The same kind of mistake in the option fails the parse itself, so the parser is called
  // directly and only its error text is checked.
  CommandLine line;
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--batch", "--dialect=delphi", "x.pas"}, &line, &error));
  EXPECT_EQ(error, "option '--dialect' needs classic or modern");
}

TEST(Dialect, AClassicRunNotesOnceASourceThatLooksLikeObjectPascal) {
  struct Case {
    const char* label;
    std::string source;
    bool noted;
  };
  // The last source is built with an explicit length because a constructor from a plain C string
  // would stop at the NUL byte and lose the "//" after it.
  const Case cases[] = {
      {"a // comment", "x := 1; // one\n", true},
      {"{$mode objfpc}", "{$MODE objfpc}\nbegin end.\n", true},
      {"unit then interface", "unit U;\n\ninterface\nimplementation\nend.\n", true},
      {"class(", "type T = class(TObject) end;\n", true},
      {"try", "begin\n  try x; finally y; end;\nend.\n", true},
      {"several signs, one note", "// a\n// b\ntry\n", true},
      {"classic Pascal", "program P;\nvar s: string;\nbegin s := 'a//b'; { try } end.\n", false},
      {"interface without unit", "procedure Interface;\nbegin end;\n", false},
      {"a word that begins with try", "tryout := 1;\n", false},
      {"control bytes: no text", std::string("x\0y\n// z\n", 10), false},
  };
  for (const Case& c : cases) {
    const Listed classic = List(c.source, {});
    // Comparing the whole list also proves the count: three signs in one source still give one
    // line, not three.
    EXPECT_EQ(classic.errors, c.noted ? std::vector<std::string>{kNote} : std::vector<std::string>{}) << c.label;
    // Who names the dialect gets no note, and the listing is the same.
    const Listed named = List(c.source, {"--dialect=classic"});
    EXPECT_TRUE(named.errors.empty()) << c.label;
    // An equal listing shows that the note goes to the error lines alone and never into the
    // output.
    EXPECT_EQ(named.listing, classic.listing) << c.label;
    EXPECT_TRUE(List(c.source, {"--dialect=modern"}).errors.empty()) << c.label;
  }
}

}  // namespace
}  // namespace corvex
