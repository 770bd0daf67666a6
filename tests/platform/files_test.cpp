/*
 * Checks reading, replacing, identifying and listing files, first on disk and then in memory. The
 * RealFiles tests go through RealFileSystem inside a scratch directory that is built anew for each
 * test, and look at the directory itself to see what an output sink has done. A sink takes bytes
 * by Write and changes its target only on Commit; destroying it without that drops the bytes.
 * MemoryFileSystem is held to the same behaviour through its public maps, and the last tests drive
 * a MemorySink alone.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "driver/run_binary.h"

namespace corvex {
namespace {

using testing::ScratchDirectory;

// Get gives each byte as 0 to 255 and a negative number at the end, so the result must stay an int
// until it is tested: as a char, byte 255 could pass for the end.
std::string ReadAll(ByteReader& reader) {
  std::string bytes;
  for (int c = reader.Get(); c >= 0; c = reader.Get()) bytes.push_back(static_cast<char>(c));
  return bytes;
}

class RealFiles : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  RealFileSystem files;
};

TEST_F(RealFiles, ReadsEveryByteOfARegularFile) {
  std::string bytes;
  // 7 and 256 share no factor, so any 256 bytes in a row hold every byte value; 26 first comes at
  // i = 150, since 1050 - 4 * 256 = 26.
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
  dir.Write("big.bin", bytes);
  // Starting from -1 shows that a successful open stores 0 itself.
  int error = -1;
  auto reader = files.OpenRead(dir / "big.bin", &error);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(error, 0);
  // The first byte really is 0, which must not be taken for the end. Peek leaves it in place for
  // ReadAll.
  EXPECT_EQ(reader->Peek(), 0);
  EXPECT_EQ(ReadAll(*reader), bytes);  // byte 26 included: only a text reader stops there
  EXPECT_EQ(reader->Get(), -1);
  EXPECT_EQ(reader->Peek(), -1);
  EXPECT_EQ(reader->error(), 0);
}

TEST_F(RealFiles, TextEndsAtCtrlZOrThePhysicalEnd) {
  // The literal is split because "b" is a hex digit and would otherwise become part of the \x1a
  // escape.
  dir.Write("t.pas",
            "a\x1a"
            "b");
  int error = 0;
  auto reader = files.OpenRead(dir / "t.pas", &error);
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(TextAtEnd(*reader));
  EXPECT_EQ(reader->Get(), 'a');
  // One byte is still unread after the Ctrl-Z, yet the text counts as ended.
  EXPECT_TRUE(TextAtEnd(*reader));
  dir.Write("empty.pas", "");
  auto empty = files.OpenRead(dir / "empty.pas", &error);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(TextAtEnd(*empty));
}

TEST_F(RealFiles, OnlyRegularFilesOpenForReading) {
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  dir.Write("file", "x");
  struct Case {
    std::string path;
    int error;
  };
  // 2 is for a missing name and 5 for something that exists but is no regular file. 3 is for a
  // path that cannot be followed, here one that leads through a regular file or has a name too
  // long for the system. An ordinary open of the FIFO would wait for a writer, so that case also
  // shows that OpenRead does not block.
  for (const Case& c :
       {Case{dir / "missing", 2}, Case{dir / "folder", 5}, Case{dir / "fifo", 5},
        Case{"/dev/null", 5}, Case{dir / "file/below", 3}, Case{dir / std::string(5000, 'n'), 3}}) {
    int error = 0;
    EXPECT_EQ(files.OpenRead(c.path, &error), nullptr) << c.path.substr(0, 80);
    EXPECT_EQ(error, c.error) << c.path.substr(0, 80);
  }
}

// The names in the scratch directory.
std::vector<std::string> Names(const ScratchDirectory& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified, so the names are sorted to compare with a fixed list. It
  // leaves out "." and "..", unlike ListNames.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(RealFiles, OutputReplacesTheTargetOnlyWhenCommitted) {
  // The old text is longer than the new, so writing over it in place would leave a tail behind.
  dir.Write("out.lst", "old contents that are longer");
  int error = -1;
  auto sink = files.CreateOutput(dir / "out.lst", &error);
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(error, 0);
  sink->Write("new");
  // After the flush, the unchanged target cannot be explained by bytes still waiting in a buffer.
  sink->Flush();
  EXPECT_EQ(dir.Read("out.lst"), "old contents that are longer");
  EXPECT_EQ(Names(dir).size(), 2u);  // the file written aside, beside the target
  EXPECT_EQ(sink->Commit(), 0);
  EXPECT_EQ(dir.Read("out.lst"), "new");
  // Destroying a committed sink must leave the new file alone.
  sink.reset();
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.lst"});
}

TEST_F(RealFiles, OutputNotCommittedLeavesNothing) {
  dir.Write("out.lst", "old");
  int error = -1;
  // Close alone does not commit: a sink closed without error is still discarded, just like one
  // never closed.
  for (const bool closed : {false, true}) {
    auto sink = files.CreateOutput(dir / "out.lst", &error);
    ASSERT_NE(sink, nullptr);
    sink->Write("new");
    if (closed) {
      EXPECT_EQ(sink->Close(), 0);
    }
    sink.reset();
    EXPECT_EQ(dir.Read("out.lst"), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"out.lst"});
  }
  auto sink = files.CreateOutput(dir / "new.lst", &error);
  ASSERT_NE(sink, nullptr);
  sink.reset();
  EXPECT_EQ(Names(dir), std::vector<std::string>{"out.lst"});
}

TEST_F(RealFiles, CreateFailuresGiveTheirErrorNumbers) {
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  dir.Write("file", "x");
  struct Case {
    std::string path;
    int error;
  };
  // A directory as the target gives 5; a parent that is missing or is a regular file gives 3. Each
  // failure comes from CreateOutput, before anything is written.
  for (const Case& c :
       {Case{dir / "folder", 5}, Case{dir / "missing/out.lst", 3}, Case{dir / "file/out.lst", 3}}) {
    int error = 0;
    EXPECT_EQ(files.CreateOutput(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST_F(RealFiles, FullDiskIsADiskWriteError) {
  int error = 0;
  // /dev/full opens normally but fails every write for lack of space, so the error shows up only
  // after creation.
  auto sink = files.CreateOutput("/dev/full", &error);
  ASSERT_NE(sink, nullptr);
  sink->Write("some bytes");
  EXPECT_EQ(sink->Commit(), 101);
  EXPECT_EQ(sink->error(), 101);
}

TEST_F(RealFiles, IdentityFollowsTheFileNotItsName) {
  dir.Write("a.inc", "x");
  // Both files hold the same text, so equal contents alone must not give equal identities.
  dir.Write("b.inc", "x");
  // The link's target is relative to the directory that holds the link, not to the working
  // directory.
  ASSERT_EQ(::symlink("a.inc", (dir / "link.inc").c_str()), 0);
  ASSERT_EQ(::link((dir / "a.inc").c_str(), (dir / "hard.inc").c_str()), 0);
  const auto a = files.Identity(dir / "a.inc");
  // Without this check the comparisons below could pass by matching one empty optional with
  // another.
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(files.Identity(dir / "link.inc"), a);
  EXPECT_EQ(files.Identity(dir / "hard.inc"), a);
  EXPECT_EQ(files.Identity(dir.path.string() + "/./a.inc"), a);
  EXPECT_NE(files.Identity(dir / "b.inc"), a);
  EXPECT_FALSE(files.Identity(dir / "none.inc").has_value());
}

TEST_F(RealFiles, ListsTheNamesOfADirectory) {
  dir.Write("Upper.INC", "");
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  std::vector<std::string> names = files.ListNames(dir.path.string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Upper.INC", "sub"}));
  EXPECT_TRUE(files.ListNames(dir / "none").empty());
  EXPECT_TRUE(files.Exists(dir / "sub"));
  EXPECT_FALSE(files.Exists(dir / "none"));
}

TEST(MemoryFiles, BehaveLikeTheRealOnes) {
  MemoryFileSystem files;
  // "dir" exists only through the path of this file, while a directory without files needs its own
  // entry in directories.
  files.files["dir/a.inc"] = "abc";
  files.directories.insert("empty");
  int error = 0;
  EXPECT_EQ(files.OpenRead("dir", &error), nullptr);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(files.OpenRead("dir/none", &error), nullptr);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(files.CreateOutput("empty", &error), nullptr);
  EXPECT_EQ(error, 5);
  files.files["out.lst"] = "old";
  // The uncommitted round comes first, so that "old" is still there for the second one.
  for (const bool committed : {false, true}) {
    auto sink = files.CreateOutput("out.lst", &error);
    ASSERT_NE(sink, nullptr);
    sink->Write("new");
    EXPECT_EQ(files.files["out.lst"], "old");
    EXPECT_EQ(files.pendingOutputs, 1);
    if (committed) {
      EXPECT_EQ(sink->Commit(), 0);
    }
    sink.reset();
    EXPECT_EQ(files.files["out.lst"], committed ? "new" : "old");
    EXPECT_EQ(files.pendingOutputs, 0);
  }
  auto reader = files.OpenRead("dir/a.inc", &error);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(ReadAll(*reader), "abc");
  EXPECT_TRUE(files.Exists("dir"));
  EXPECT_TRUE(files.Exists("empty"));
  EXPECT_EQ(files.Identity("dir/a.inc"), files.Identity("dir/a.inc"));
  EXPECT_FALSE(files.Identity("dir").has_value());
  std::vector<std::string> names = files.ListNames("dir");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.inc"}));
}

TEST(ByteSinks, KeepTheFirstFailureAndDropLaterBytes) {
  std::string target;
  // With a limit of 5, "abc" leaves room for two bytes: "de" of the next write is kept, the rest
  // fails with 101, and "more" is dropped.
  MemorySink sink(&target, 5);
  sink.Write("abc");
  sink.Flush();
  EXPECT_EQ(sink.error(), 0);
  sink.Write("defgh");
  sink.Flush();
  EXPECT_EQ(sink.error(), 101);
  sink.Write("more");
  EXPECT_EQ(sink.Close(), 101);
  EXPECT_EQ(target, "abcde");
  EXPECT_EQ(sink.Close(), 101);  // closing again changes nothing
}

TEST(ByteSinks, DeliverLargeWritesWholeAndInOrder) {
  std::string target;
  MemorySink sink(&target);
  const std::string large(200000, 'L');
  sink.Put('a');
  // The 'a' put before must reach the target ahead of this block, even if the sink passes large
  // writes on without buffering them.
  sink.Write(large);
  sink.Put('z');
  EXPECT_EQ(sink.Close(), 0);
  EXPECT_EQ(target, "a" + large + "z");
}

}  // namespace
}  // namespace corvex
