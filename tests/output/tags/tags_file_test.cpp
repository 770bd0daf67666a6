/*
 * Checks the tags text that WriteTags makes from a ProgramModel filled in by hand, so no Pascal
 * source is read here. ListsUnit builds the model that two of the tests share: one compares the
 * whole text byte for byte, the other saves it to a temporary file and queries it with readtags.
 * The text reaches a string through a MemorySink, which is closed before the string is read. The
 * other tests cover a routine that has only a prototype, and the path arithmetic of RelativePath.
 */
#include "output/tags/tags_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/byte_io.h"
#include "support/shell.h"

namespace corvex {
namespace {

using namespace model;

// unit Lists;                       line 1
// type TFPList = class(TObject)     line 3
//   FCount: Integer;                line 4
//   procedure Add(Item: Pointer);   line 5
//   property Count: Integer ...     line 6
// end;                              line 7
// const MaxItems = 10;              line 9
// type TCount = Integer;            line 10
// function Twice(X: Integer): Integer;  (body at line 12, nested Helper at 13)
// procedure TFPList.Add(Item: Pointer); body at line 20 to 24, in lists.inc line 2
ProgramModel ListsUnit() {
  // The model refers to its parts by index, so the order of the push_back calls counts: a position
  // is file, line, column, with file 0 for lists.pas and 1 for lists.inc, and owner 0 is TFPList.
  // A new entry put ahead of these would shift the references.
  ProgramModel program;
  FileModel m;
  m.files.push_back(SourceFile{"/src/rtl/lists.pas", "Lists", "LISTS", FileKind::kUnit, kNone, 30, 1, {}});
  // The include file gets no tag of its own. It is here so that the body of Add can lie in a file
  // other than its class.
  m.files.push_back(SourceFile{"/src/rtl/inc/lists.inc", "", "", FileKind::kInclude, 0, 8, 0, {}});
  m.types.push_back(TypeDecl{"TFPList", "TFPLIST", TypeKind::kClass, kNone, "TOBJECT", {0, 3, 3}, 7});
  Routine add;
  add.spelling = "TFPList.Add";
  add.key = "TFPLIST.ADD";
  add.signature = "(Item: Pointer)";
  add.owner = 0;
  add.prototype = {0, 5, 5};
  add.body = {1, 2, 1};
  add.endLine = 6;
  m.routines.push_back(add);
  Routine twice;
  twice.spelling = "Twice";
  twice.key = "TWICE";
  twice.kind = RoutineKind::kFunction;
  twice.signature = "(X: Integer): Integer";
  twice.body = {0, 12, 1};
  twice.endLine = 18;
  m.routines.push_back(twice);
  // The outer index 1 is Twice, which gives the scope function:Twice. Unlike a class member, a
  // nested routine is tagged by its plain name only.
  Routine helper;
  helper.spelling = "Helper";
  helper.key = "HELPER";
  helper.outer = 1;
  helper.body = {0, 13, 3};
  helper.endLine = 15;
  m.routines.push_back(helper);
  m.declarations.push_back(Declaration{"FCount", "FCOUNT", DeclarationKind::kField, kNone, 0, "INTEGER", {0, 4, 5}});
  m.declarations.push_back(Declaration{"Count", "COUNT", DeclarationKind::kProperty, kNone, 0, "INTEGER", {0, 6, 14}});
  m.declarations.push_back(Declaration{"MaxItems", "MAXITEMS", DeclarationKind::kConstant, kNone, kNone, "", {0, 9, 7}});
  // The parameter X belongs to routine 1, Twice, and the expected text has no tag for it.
  m.declarations.push_back(Declaration{"X", "X", DeclarationKind::kParameter, 1, kNone, "INTEGER", {0, 12, 16}});
  // The class is a type declaration too, tagged once from its type; an alias is a type
  // of its own.
  m.declarations.push_back(Declaration{"TFPList", "TFPLIST", DeclarationKind::kType, kNone, kNone, "", {0, 3, 3}});
  m.declarations.push_back(Declaration{"TCount", "TCOUNT", DeclarationKind::kType, kNone, kNone, "INTEGER", {0, 10, 3}});
  Add(program, std::move(m));
  return program;
}

// Nine names give twelve tags, as the three members of TFPList appear both plain and qualified.
// Byte order puts TCount before TFPList, since C is below F, and TFPList before TFPList.Add, since
// the shorter name comes first.
TEST(TagsFile, TagsEveryNameQualifiedAndPlainSortedByBytes) {
  std::string text;
  MemorySink sink(&text);
  WriteTags(ListsUnit(), TagsSettings{"/src/rtl", "1.0.0", ""}, sink);
  sink.Close();
  const std::string expected =
      "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
      "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
      "!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n"
      "!_TAG_PROGRAM_NAME\tcorvex\t//\n"
      "!_TAG_PROGRAM_VERSION\t1.0.0\t//\n"
      "Add\tinc/lists.inc\t2;\"\tkind:method\tline:2\tlanguage:Pascal\tscope:class:TFPList\tsignature:(Item: Pointer)\tend:6\n"
      "Count\tlists.pas\t6;\"\tkind:property\tline:6\tlanguage:Pascal\tscope:class:TFPList\n"
      "FCount\tlists.pas\t4;\"\tkind:field\tline:4\tlanguage:Pascal\tscope:class:TFPList\n"
      "Helper\tlists.pas\t13;\"\tkind:procedure\tline:13\tlanguage:Pascal\tscope:function:Twice\tend:15\n"
      "Lists\tlists.pas\t1;\"\tkind:unit\tline:1\tlanguage:Pascal\tend:30\n"
      "MaxItems\tlists.pas\t9;\"\tkind:constant\tline:9\tlanguage:Pascal\n"
      "TCount\tlists.pas\t10;\"\tkind:type\tline:10\tlanguage:Pascal\n"
      "TFPList\tlists.pas\t3;\"\tkind:class\tline:3\tlanguage:Pascal\tend:7\n"
      "TFPList.Add\tinc/lists.inc\t2;\"\tkind:method\tline:2\tlanguage:Pascal\tscope:class:TFPList\tsignature:(Item: Pointer)\tend:6\n"
      "TFPList.Count\tlists.pas\t6;\"\tkind:property\tline:6\tlanguage:Pascal\tscope:class:TFPList\n"
      "TFPList.FCount\tlists.pas\t4;\"\tkind:field\tline:4\tlanguage:Pascal\tscope:class:TFPList\n"
      "Twice\tlists.pas\t12;\"\tkind:function\tline:12\tlanguage:Pascal\tsignature:(X: Integer): Integer\tend:18\n";
  EXPECT_EQ(text, expected);
}

TEST(TagsFile, ARoutineWithoutBodyIsTaggedAtItsPrototype) {
  ProgramModel program;
  FileModel m;
  m.files.push_back(SourceFile{"a.pas", "", "", FileKind::kProgram, kNone, 5, 1, {}});
  Routine external;
  external.spelling = "Beep";
  external.key = "BEEP";
  external.prototype = {0, 3, 1};
  external.isExternal = true;
  m.routines.push_back(external);
  Add(program, std::move(m));
  std::string text;
  MemorySink sink(&text);
  WriteTags(program, TagsSettings{"", "1", ""}, sink);
  sink.Close();
  // The newline before Beep ties the match to the start of a line, and the one after Pascal shows
  // that no end or signature field follows.
  EXPECT_NE(text.find("\nBeep\ta.pas\t3;\"\tkind:procedure\tline:3\tlanguage:Pascal\n"), std::string::npos) << text;
}

TEST(TagsFile, RelativePathIsTakenFromTheTagsFilesFolder) {
  // The second case climbs one folder from /a/d. In the last, the dot parts cancel to /a/c.pas and
  // the slash that ends the folder makes no difference.
  EXPECT_EQ(RelativePath("/a/b/c.pas", "/a"), "b/c.pas");
  EXPECT_EQ(RelativePath("/a/b/c.pas", "/a/d"), "../b/c.pas");
  EXPECT_EQ(RelativePath("c.pas", ""), "c.pas");
  EXPECT_EQ(RelativePath("/a/./b/../c.pas", "/a/"), "c.pas");
}

// universal-ctags' own reader finds the tags by name, and by name within a scope.
TEST(TagsFile, ReadtagsFindsQualifiedAndPlainNames) {
  if (!testing::HaveCommand("readtags")) GTEST_SKIP() << "readtags not installed (universal-ctags)";
  const std::string path = ::testing::TempDir() + "corvex-tags-test";
  {
    std::string text;
    MemorySink sink(&text);
    WriteTags(ListsUnit(), TagsSettings{"/src/rtl", "1.0.0", ""}, sink);
    sink.Close();
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before readtags opens it.
    std::ofstream(path) << text;
  }
  // Standard error is merged into the output, so a complaint from readtags shows in the failure
  // message.
  auto read = [&](const std::string& arguments) {
    return testing::RunCommand("readtags -t '" + path + "' " + arguments + " 2>&1").output;
  };
  const std::string found = read("-e - TFPList.Add");
  EXPECT_EQ(found.rfind("TFPList.Add\tinc/lists.inc\t2;\"\tkind:method\t", 0), 0u) << found;
  EXPECT_NE(found.find("\tscope:class:TFPList\tsignature:(Item: Pointer)\tend:6\n"), std::string::npos) << found;
  EXPECT_NE(read("-e -Q '(eq? $scope-name \"TFPList\")' -l").find("FCount\t"), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace corvex
