/*
 * Checks how unit names turn into file paths and how a Lazarus project file gives the main file
 * and the folders to search. Files live in an in-memory file system, mostly with empty contents,
 * because only their names matter to the finder. One finder is asked again and again over the same
 * folders, so what it keeps between calls can be measured by counting folder listings. The project
 * reader takes the XML as a string and reports failure by a false result and an error text.
 */
#include "book/unit_path.h"

#include <gtest/gtest.h>

#include "book/lazarus_project.h"

namespace corvex::book {
namespace {

TEST(UnitFinder, FindsAUnitAsFpcDoesInEveryFolderInTurn) {
  MemoryFileSystem files;
  files.files = {{"app/main.pas", ""},      {"app/Geo.PAS", ""},     {"app/shapes.p", ""},
                 {"app/shapes.pp", ""},     {"lib/report.pas", ""},  {"lib/geo.pas", ""},
                 {"more/tally.pas", ""},    {"app/odd/x.pas", ""}};
  UnitFinder finder(files, {"lib", "more"});
  EXPECT_EQ(finder.Find("GEO", "app"), "app/Geo.PAS");      // the naming folder first, any case
  EXPECT_EQ(finder.Find("Shapes", "app"), "app/shapes.pp");  // .pp before .p
  EXPECT_EQ(finder.Find("report", "app"), "lib/report.pas");
  EXPECT_EQ(finder.Find("Tally", "app"), "more/tally.pas");
  EXPECT_EQ(finder.Find("SysUtils", "app"), std::nullopt);
  // `in 'path'`: from the naming file's folder, then as it stands; never a folder.
  EXPECT_EQ(finder.Find("X", "app", "odd/x.pas"), "app/odd/x.pas");
  // There is no app/lib/report.pas, so only the second reading, the path as written, can match.
  EXPECT_EQ(finder.Find("X", "app", "lib/report.pas"), "lib/report.pas");
  EXPECT_EQ(finder.Find("X", "app", "odd"), std::nullopt);
  // Each folder is read once.
  const int listings = files.folderListings;
  // "Geo" has been found before, while "nothing" is new and has no file, so it must go through
  // app, lib and more. The unchanged count shows that the folder listings are kept, not just the
  // answers.
  finder.Find("Geo", "app");
  finder.Find("nothing", "app");
  EXPECT_EQ(files.folderListings, listings);
}

TEST(UnitPath, WildcardsNameTheFoldersThatMatch) {
  MemoryFileSystem files;
  files.files = {{"src/a/u.pas", ""}, {"src/b/v.pas", ""}, {"src/c.pas", ""}, {"src/.hidden/w.pas", ""}};
  // src/c.pas fits the star but is a file, and src/.hidden is a folder whose name starts with a
  // dot; neither is named.
  EXPECT_EQ(ExpandPathEntry(files, "src/*"), (std::vector<std::string>{"src/a", "src/b"}));
  EXPECT_EQ(ExpandPathEntry(files, "src/?"), (std::vector<std::string>{"src/a", "src/b"}));
  EXPECT_EQ(ExpandPathEntry(files, "src/none"), (std::vector<std::string>{"src/none"}));
  EXPECT_EQ(SplitSearchPath(" a:: b :"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(FolderOf("a/b/c.pas"), "a/b");
  EXPECT_EQ(FolderOf("c.pas"), "");
  EXPECT_EQ(JoinPath("a/", "b.pas"), "a/b.pas");
  EXPECT_EQ(JoinPath("a", "/abs.pas"), "/abs.pas");
}

TEST(LazarusProject, GivesTheMainFileAndTheSearchPaths) {
  const char* xml = R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <General><MainUnit Value="1"/></General>
    <Units Count="3">
      <Unit0><Filename Value="forms\main.pas"/><IsPartOfProject Value="True"/></Unit0>
      <Unit1><Filename Value="demo.lpr"/><IsPartOfProject Value="True"/></Unit1>
      <Unit2><Filename Value="other.pas"/></Unit2>
    </Units>
    <BuildModes><Item1><CompilerOptions><SearchPaths><OtherUnitFiles Value="never"/></SearchPaths></CompilerOptions></Item1></BuildModes>
  </ProjectOptions>
  <CompilerOptions>
    <SearchPaths>
      <OtherUnitFiles Value="units;$(LazarusDir)/lcl;../shared"/>
      <IncludeFiles Value="inc;$(ProjOutDir)"/>
    </SearchPaths>
  </CompilerOptions>
</CONFIG>
)xml";
  std::string error;
  const auto project = ReadLazarusProject(xml, "proj", &error);
  ASSERT_TRUE(project) << error;
  EXPECT_EQ(project->mainFile, "proj/demo.lpr");
  // The main file comes first although it is Unit1 in the project, and other.pas is left out
  // because it lacks IsPartOfProject.
  EXPECT_EQ(project->projectFiles, (std::vector<std::string>{"proj/demo.lpr", "proj/forms/main.pas"}));
  // The entry with a $(...) macro is dropped and "never" from the build mode is not taken. The
  // ".." stays in the joined path.
  EXPECT_EQ(project->unitFolders, (std::vector<std::string>{"proj/units", "proj/../shared"}));
  EXPECT_EQ(project->includeFolders, (std::vector<std::string>{"proj/inc"}));

  EXPECT_FALSE(ReadLazarusProject("<CONFIG><ProjectOptions>", "", &error));
  EXPECT_NE(error.find("line"), std::string::npos) << error;
  EXPECT_FALSE(ReadLazarusProject("<CONFIG/>", "", &error));
  EXPECT_EQ(error, "the project names no main file");
  EXPECT_TRUE(IsLazarusProject("a/B.LPI"));
  EXPECT_FALSE(IsLazarusProject("lpi"));
}

}  // namespace
}  // namespace corvex::book
