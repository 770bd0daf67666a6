#include "platform/folder_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvex {
namespace {

// A name finds the entry of its folder spelt in any case, the first in byte order of
// several; each folder is listed once, whatever is looked for in it.
TEST(FolderNames, ANameFindsItsEntryInAnyCaseReadingEachFolderOnce) {
  MemoryFileSystem files;
  files.files["sub/Part.inc"] = "";
  files.files["sub/PART.INC"] = "";
  files.files["sub/other.inc"] = "";
  files.files["Top.pas"] = "";
  FolderNames folders;
  const struct {
    const char* folder;
    const char* name;
    std::optional<std::string> path;
  } cases[] = {
      {"sub/", "part.inc", "sub/PART.INC"},  // 'A' sorts before 'a'
      {"sub/", "OTHER.inc", "sub/other.inc"},
      {"sub/", "part.in", std::nullopt},
      {"sub/", "none.inc", std::nullopt},
      {"", "top.PAS", "Top.pas"},
      {"", "part.inc", std::nullopt},
      {"missing/", "part.inc", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchNameInFolder(files, folders, c.folder, c.name), c.path) << c.folder << c.name;
  }
  EXPECT_EQ(files.folderListings, 3);
}

}  // namespace
}  // namespace corvex
