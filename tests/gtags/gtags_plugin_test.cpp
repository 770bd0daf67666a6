// GNU Global with corvex's plug-in parser, on a unit and a program that calls its
// routines in other cases than they are declared in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/run_binary.h"
#include "support/shell.h"

namespace corvex {
namespace {

class GtagsPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveCommand("gtags") || !testing::HaveCommand("global")) {
      GTEST_SKIP() << "GNU Global not installed (apt-get install global)";
    }
    const std::filesystem::path fixtures = std::filesystem::path(CORVEX_SOURCE_DIR) / "tests/fixtures/exports";
    for (const char* name : {"lists.pas", "demo.pas"}) {
      std::filesystem::copy_file(fixtures / name, scratch_.path / name);
    }
    const std::string module = (std::filesystem::path(CORVEX_BINARY).parent_path() / "corvex-gtags.so").string();
    // The two lines a user adds, under a label of their own.
    std::ofstream(scratch_ / "gtags.conf") << "default:\\\n\t:tc=corvex:\n"
                                           << "corvex:\\\n\t:langmap=Pascal\\:.pas.pp.p.inc.lpr.dpr:"
                                           << "gtags_parser=Pascal\\:" << module << ":\n";
    ASSERT_EQ(Run("gtags"), "");
  }

  std::string Run(const std::string& command) {
    return testing::RunCommand("cd '" + scratch_.path.string() + "' && GTAGSCONF='" +
                               (scratch_ / "gtags.conf") + "' " + command + " 2>&1")
        .output;
  }

  testing::ScratchDirectory scratch_;
};

TEST_F(GtagsPlugin, DefinitionsAreFoundUnderTheirDeclaredNames) {
  EXPECT_EQ(Run("global -x TFPList"),
            "TFPList             8 lists.pas          TFPList = class(TObject)\n");
  EXPECT_EQ(Run("global -x InternalError"),
            "InternalError      24 lists.pas        procedure InternalError(Code: Integer);\n");
  EXPECT_EQ(Run("global -x Add"), "Add                29 lists.pas        procedure TFPList.Add(Item: Pointer);\n");
  EXPECT_EQ(Run("global -x MaxItems"), "MaxItems           17 lists.pas          MaxItems = 10;\n");
  // A heading in a comment is no definition.
  EXPECT_EQ(Run("global -x Fake"), "");
}

TEST_F(GtagsPlugin, ReferencesAreFoldedToTheCaseOfTheirDefinition) {
  EXPECT_EQ(Run("global -rx InternalError"),
            "InternalError      13 demo.pas           INTERNALERROR(2);\n"
            "InternalError      32 lists.pas            internalerror(1);\n");
  EXPECT_EQ(Run("global -rx TFPList"),
            "TFPList             8 demo.pas           List: TFPList;\n"
            "TFPList            11 demo.pas           List := TFPList.Create;\n"
            "TFPList            29 lists.pas        procedure TFPList.Add(Item: Pointer);\n");
  // No name in a string is a reference.
  EXPECT_EQ(Run("global -rx internalerror"), "");
}

}  // namespace
}  // namespace corvex
