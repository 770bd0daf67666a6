/*
 * Feeds small Pascal sources, held as string literals, to the two entry points of the light reader
 * and compares what comes back as flat strings. ReadLightFile is checked for its types, parents,
 * routines and line count, ForEachNameInCode for the names it hands to a callback.
 */
#include "book/light_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace corvex::book {
namespace {

// Each routine heading as "KEY:line" with "p" for a prototype.
std::vector<std::string> Headings(const LightFile& file) {
  std::vector<std::string> found;
  for (const LightRoutine& routine : file.routines) {
    found.push_back(routine.key + ":" + std::to_string(routine.line) + (routine.body ? "" : "p"));
  }
  return found;
}

TEST(LightReader, TellsMethodsFromRoutinesPastClassesWithoutBodiesAndAByteOrderMark) {
  // A class declared ahead ("TNode = class;") and one that only names its parent
  // ("ETree = class(Exception);") have no body: the type after them is no member of
  // them, nor are the routines after the types.
  const LightFile file = ReadLightFile(
      "\xEF\xBB\xBFunit Tree;\ninterface\ntype\n  TNode = class;\n  TLeaf = class;\n  TNode = class\n"
      "    procedure Add(Leaf: TLeaf);\n  end;\n  TLeaf = class(TNode)\n    function Size: Integer;\n  end;\n"
      "  TKind = class of TNode;\n  ETree = class(Exception);\nfunction Count: Integer;\nimplementation\n"
      "procedure TNode.Add(Leaf: TLeaf);\nbegin\nend;\nfunction TLeaf.Size: Integer;\nbegin\n  Result := Count;\nend;\n"
      "function Count: Integer;\nbegin\n  Result := 0;\nend;\nprocedure Later; forward;\nend.\n");
  // TNODE and TLEAF stand once though each is declared twice, and TKind, a class reference, is
  // left out.
  EXPECT_EQ(file.types, (std::vector<std::string>{"TNODE", "TLEAF", "ETREE"}));
  // TNODE has no entry because its declaration names no parent.
  EXPECT_EQ(file.parents, (std::unordered_map<std::string, std::string>{{"TLEAF", "TNODE"}, {"ETREE", "EXCEPTION"}}));
  // LATER sits in the implementation but is still a prototype, since its heading ends in forward.
  EXPECT_EQ(Headings(file), (std::vector<std::string>{"TNODE.ADD:7p", "TLEAF.SIZE:10p", "COUNT:14p", "TNODE.ADD:16",
                                                      "TLEAF.SIZE:19", "COUNT:23", "LATER:27p"}));
  // The newline after the final "end." does not open a 29th line.
  EXPECT_EQ(file.lineCount, 28u);
}

TEST(LightReader, NamesEachNameInCodeWithItsQualifierOrCastAndTheClassAroundIt) {
  std::vector<std::string> names;
  ForEachNameInCode("procedure TLeaf.Size;\nbegin\n  Geo.Area(Self.Width, List[0].Height);\n  inherited Size;\nend;\n"
                    "begin\n  TNode(Find(P)).Free;\nend.\n",
                    [&](const NameInCode& name) {
                      names.push_back(std::string(name.key) + "@" + std::to_string(name.line) + ":" +
                                      std::to_string(name.column) + " q=" + std::string(name.qualifier) +
                                      " c=" + std::string(name.ownClass));
                    });
  // Lines count from 1 and columns from 0, so Geo after two spaces is 3:2. An index before the dot
  // leaves "." as qualifier, while the cast TNode(Find(P)) gives TNODE to Free. Names in the
  // routine's heading are not reported, and the class is empty again in the main block.
  EXPECT_EQ(names, (std::vector<std::string>{"GEO@3:2 q= c=TLEAF", "AREA@3:6 q=GEO c=TLEAF",
                                             "SELF@3:11 q= c=TLEAF", "WIDTH@3:16 q=SELF c=TLEAF",
                                             "LIST@3:23 q= c=TLEAF", "HEIGHT@3:31 q=. c=TLEAF",
                                             "SIZE@4:12 q=INHERITED c=TLEAF", "TNODE@7:2 q= c=",
                                             "FIND@7:8 q= c=", "P@7:13 q= c=", "FREE@7:17 q=TNODE c="}));
}

}  // namespace
}  // namespace corvex::book
