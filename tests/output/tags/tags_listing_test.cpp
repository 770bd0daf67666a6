// The tags file and the JSON index of real listings: a unit of the fixtures, whose
// tags are written out here by hand, and Free Pascal's own classes unit, read back by
// vim.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/run_binary.h"
#include "support/shell.h"

namespace corvex {
namespace {

namespace fs = std::filesystem;
using testing::BinaryResult;
using testing::BinaryRun;
using testing::ReadFileBytes;
using testing::RunCorvex;
using testing::ScratchDirectory;

const fs::path kFixtures = fs::path(CORVEX_SOURCE_DIR) / "tests/fixtures/exports";

// Runs the program with the scratch folder as its working directory, so plain names in `args`,
// such as lists.pas and tags, are found and written there and the expected tags can name files
// without a folder.
BinaryResult Corvex(const ScratchDirectory& scratch, std::vector<std::string> args) {
  BinaryRun run;
  run.args = std::move(args);
  run.directory = scratch.path.string();
  return RunCorvex(run);
}

// The fixture is copied first, so the run reads and writes only in the scratch folder. The order
// of the expected tags is part of the check.
TEST(TagsListing, TagsEveryDeclaredNameOfAUnit) {
  ScratchDirectory scratch;
  fs::copy_file(kFixtures / "lists.pas", scratch.path / "lists.pas");
  const BinaryResult result = Corvex(scratch, {"--dialect=modern", "--tags=tags", "lists.pas"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");  // the tags are all the run writes
  const std::string header =
      "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
      "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
      "!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n"
      "!_TAG_PROGRAM_NAME\tcorvex\t//\n";
  // The header is compared up to the program name only. The version line after it holds a value
  // that this test leaves open.
  const std::string tags = ReadFileBytes(scratch / "tags");
  ASSERT_EQ(tags.rfind(header, 0), 0u) << tags;
  // Skips the version line whatever it says: the inner find gives its start, the outer one the
  // newline that ends it, and one more is the first byte of the first tag.
  const std::size_t body = tags.find('\n', tags.find("!_TAG_PROGRAM_VERSION")) + 1;
  // The comparison runs to the end of the file, so a tag too many fails as surely as one that is
  // missing.
  EXPECT_EQ(tags.substr(body),
            "Add\tlists.pas\t29;\"\tkind:method\tline:29\tlanguage:Pascal\tscope:class:TFPList\t"
            "signature:(Item: Pointer)\tend:34\n"
            "Count\tlists.pas\t13;\"\tkind:property\tline:13\tlanguage:Pascal\tscope:class:TFPList\n"
            "FCount\tlists.pas\t10;\"\tkind:field\tline:10\tlanguage:Pascal\tscope:class:TFPList\n"
            "InternalError\tlists.pas\t24;\"\tkind:procedure\tline:24\tlanguage:Pascal\t"
            "signature:(Code: Integer)\tend:27\n"
            "Lists\tlists.pas\t1;\"\tkind:unit\tline:1\tlanguage:Pascal\tend:36\n"
            "MaxItems\tlists.pas\t17;\"\tkind:constant\tline:17\tlanguage:Pascal\n"
            "TFPList\tlists.pas\t8;\"\tkind:class\tline:8\tlanguage:Pascal\tend:14\n"
            "TFPList.Add\tlists.pas\t29;\"\tkind:method\tline:29\tlanguage:Pascal\tscope:class:TFPList\t"
            "signature:(Item: Pointer)\tend:34\n"
            "TFPList.Count\tlists.pas\t13;\"\tkind:property\tline:13\tlanguage:Pascal\tscope:class:TFPList\n"
            "TFPList.FCount\tlists.pas\t10;\"\tkind:field\tline:10\tlanguage:Pascal\tscope:class:TFPList\n");
}

// One run is asked for three outputs at once: the listing in demo.lst, the tags in a subfolder and
// the index on standard output.
TEST(TagsListing, TagsAndIndexGoBesideTheListingAndToStandardOutput) {
  ScratchDirectory scratch;
  fs::copy_file(kFixtures / "demo.pas", scratch.path / "demo.pas");
  // Placing the tags one level below demo.pas is what makes the expected name ../demo.pas; beside
  // the source it would not show which folder names are relative to.
  fs::create_directory(scratch.path / "out");
  const BinaryResult both =
      Corvex(scratch, {"--batch", "--dialect=modern", "-o", "demo.lst", "--tags=out/tags", "--json=-", "demo.pas"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_TRUE(fs::is_regular_file(scratch.path / "demo.lst"));
  // The tags file's names are relative to its own folder.
  EXPECT_NE(ReadFileBytes(scratch / "out/tags").find("\nDemo\t../demo.pas\t1;\"\tkind:program\t"), std::string::npos);
  // Matching at position 0 means that nothing, neither listing nor message, comes ahead of the
  // JSON on standard output.
  EXPECT_EQ(both.out.rfind("{\"format\":\"corvex-index\",\"version\":1,", 0), 0u) << both.out;
}

TEST(TagsListing, TheIndexOfAListingValidatesAgainstTheSchema) {
  // The schema check needs a Python module that may not be there, so a trial import decides
  // between running and skipping.
  if (std::system("/usr/bin/python3 -c 'import jsonschema' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3-jsonschema not installed";
  }
  ScratchDirectory scratch;
  fs::copy_file(kFixtures / "lists.pas", scratch.path / "lists.pas");
  const BinaryResult result = Corvex(scratch, {"--dialect=modern", "--json=lists.json", "lists.pas"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string schema = (fs::path(CORVEX_SOURCE_DIR) / "docs/corvex-index.schema.json").string();
  // With -c, the first argument after the program text is sys.argv[1], here the schema, and the
  // second is the index. validate takes the index first and the schema second, hence the crossed
  // order. The Python text stands in single quotes for the shell, so it can hold none itself.
  const std::string command =
      "/usr/bin/python3 -c 'import json,sys,jsonschema; jsonschema.validate(json.load(open(sys.argv[2])), "
      "json.load(open(sys.argv[1])), cls=jsonschema.Draft202012Validator)' '" + schema + "' '" +
      (scratch / "lists.json") + "'";
  // A mismatch raises an exception in Python, which then ends with a nonzero status.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// vim, given corvex's tags of Free Pascal's classes unit, jumps to the body of a
// method in one of its include files, by qualified and by plain name.
TEST(TagsListing, VimJumpsToAMethodOfFreePascalsClasses) {
  const fs::path rtl = "/usr/share/fpcsrc/3.2.2/rtl";
  if (!fs::is_regular_file(rtl / "unix/classes.pp")) GTEST_SKIP() << "fpc-source not installed";
  if (!testing::HaveCommand("vim")) GTEST_SKIP() << "vim not installed";
  ScratchDirectory scratch;
  BinaryRun run;
  // The two -I folders are where the include files of the unit are looked for. The tags path is
  // given in full, since the source lies far from the scratch folder.
  run.args = {"--dialect=modern", "-I", (rtl / "objpas/classes").string(), "-I", (rtl / "inc").string(),
              "--tags=" + (scratch / "tags"), (rtl / "unix/classes.pp").string()};
  run.directory = scratch.path.string();
  run.timeoutSeconds = 120;
  const BinaryResult result = RunCorvex(run);
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* name : {"TFPList.Add", "TStringList.Sort"}) {
    // Both names write to the same file. Should the second jump write nothing, the text left by
    // the first would not match what is expected of the second.
    const std::string out = scratch / "jumped";
    // Vim runs in silent ex mode without the user's vimrc or viminfo, so personal settings cannot
    // change the result. After the jump it writes the file's name without its folder, a colon and
    // the line under the cursor, then quits without saving.
    const std::string command = "cd '" + scratch.path.string() +
                                "' && vim -es -u NONE -i NONE -N -c 'set tags=./tags' -c 'tag " + name +
                                "' -c 'call writefile([expand(\"%:t\") . \":\" . getline(\".\")], \"" + out +
                                "\")' -c 'qa!' </dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
    const std::string jumped = ReadFileBytes(out);
    // The line of Add is compared whole, with the newline that writefile adds. For Sort only the
    // beginning is compared, so the rest of that line is free.
    if (std::string(name) == "TFPList.Add") {
      EXPECT_EQ(jumped, "lists.inc:function TFPList.Add(Item: Pointer): Integer;\n");
    } else {
      EXPECT_EQ(jumped.rfind("stringl.inc:procedure TStringList.Sort", 0), 0u) << jumped;
    }
  }
}

}  // namespace
}  // namespace corvex
