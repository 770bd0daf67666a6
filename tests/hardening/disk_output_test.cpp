// The disk file of the real program: an old listing survives every run that does not
// end normally (an error, a usage error, a missing source, a signal, a file size
// limit), no file written aside is left behind, parallel runs leave one whole listing,
// and a listing never replaces a file the run reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <thread>

#include "hardening/shell_run.h"
#include "support/files.h"

extern char** environ;

namespace corvex::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "the old listing, which must survive\n";

std::string Source(int lines, const std::string& text = "a line that makes the listing long") {
  std::string source = "program P;\r\nbegin\r\n";
  for (int i = 0; i < lines; ++i) source += "  writeln(" + std::to_string(i) + ", '" + text + "');\r\n";
  return source + "end.\r\n";
}

// The names in the directory other than those given.
std::set<std::string> Others(const ScratchDir& dir, std::set<std::string> known) {
  std::set<std::string> others;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (known.count(name) == 0) others.insert(name);
  }
  return others;
}

struct FailedRun {
  const char* name;
  const char* script;
  int status;
};

class FailedRuns : public ::testing::TestWithParam<FailedRun> {};

TEST_P(FailedRuns, KeepTheOldListingAndLeaveNothingBehind) {
  const ScratchDir dir;
  dir.Write("a.pas", Source(3));
  dir.Write("big.pas", Source(20000));
  dir.Write("out.lst", kOld);
  const ShellResult result = RunShell(dir.path(), GetParam().script);
  EXPECT_EQ(result.status, GetParam().status) << result.err;
  EXPECT_TRUE(dir.Read("out.lst") == kOld) << "the old listing was changed";
  EXPECT_EQ(Others(dir, {"a.pas", "big.pas", "out.lst"}), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRuns,
    ::testing::Values(
        FailedRun{"MissingSource", "\"$CORVEX\" -b -o out.lst missing.pas", 2},
        FailedRun{"UsageError", "\"$CORVEX\" -b -o out.lst --no-such-option a.pas", 64},
        // The file size limit: the write fails as on a full disk, no signal ends the run.
        FailedRun{"FileSizeLimit", "ulimit -f 8; exec \"$CORVEX\" -b -o out.lst big.pas", 101},
        FailedRun{"FileSizeLimitAtTheEnd", "ulimit -f 0; exec \"$CORVEX\" -b -o out.lst a.pas", 101}),
    [](const ::testing::TestParamInfo<FailedRun>& param) { return std::string(param.param.name); });

TEST(FileSizeLimit, EndsWithTheDiskWriteError) {
  const ScratchDir dir;
  dir.Write("big.pas", Source(20000));
  const ShellResult result =
      RunShell(dir.path(), "ulimit -f 8; exec \"$CORVEX\" -b -o out.lst big.pas");
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.err, "corvex: out.lst: File too large\nRuntime error 101\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out.lst"));
}

// Starts corvex on a long listing and sends it the signal once it has begun to write.
class Signalled : public ::testing::TestWithParam<int> {};

TEST_P(Signalled, RunKeepsTheOldListingAndLeavesNothingBehind) {
  const ScratchDir dir;
  dir.Write("big.pas", Source(300000));
  dir.Write("out.lst", kOld);
  std::string program = CORVEX_BINARY;
  std::vector<std::string> args = {program, "-b", "-o", (dir.path() / "out.lst").string(),
                                   (dir.path() / "big.pas").string()};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  // Writing has begun when the old listing changed or a new file appeared.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool writing = false;
  while (!writing && std::chrono::steady_clock::now() < deadline) {
    writing = dir.Read("out.lst") != kOld || !Others(dir, {"big.pas", "out.lst"}).empty();
    if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(writing);
  ::kill(child, GetParam());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run was not ended by the signal";
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_TRUE(dir.Read("out.lst") == kOld) << "the old listing was changed";
  EXPECT_EQ(Others(dir, {"big.pas", "out.lst"}), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, Signalled, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

// Twenty runs onto one file, each listing a different program: one of the listings is
// left, whole.
TEST(ParallelRuns, LeaveOneWholeListing) {
  const ScratchDir dir;
  std::set<std::string> listings;
  std::string script;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "p" + std::to_string(i);
    dir.Write(name + ".pas", Source(20000 + 1000 * i, "program " + std::to_string(i)));
    script += "\"$CORVEX\" -b -o " + name + ".lst " + name + ".pas; ";
  }
  ASSERT_EQ(RunShell(dir.path(), script).status, 0);
  for (int i = 0; i < 20; ++i) listings.insert(dir.Read("p" + std::to_string(i) + ".lst"));
  ASSERT_EQ(listings.size(), 20u);

  script.clear();
  for (int i = 0; i < 20; ++i) script += "\"$CORVEX\" -b -o out.lst p" + std::to_string(i) + ".pas & ";
  script += "wait";
  ASSERT_EQ(RunShell(dir.path(), script).status, 0);
  EXPECT_EQ(listings.count(dir.Read("out.lst")), 1u) << "out.lst is not one whole listing";
  std::set<std::string> known = {"out.lst"};
  for (int i = 0; i < 20; ++i) {
    known.insert("p" + std::to_string(i) + ".pas");
    known.insert("p" + std::to_string(i) + ".lst");
  }
  EXPECT_EQ(Others(dir, known), std::set<std::string>{});
}

// A new listing gets the mode a newly created file gets; a replaced one keeps its mode.
TEST(ListingMode, FollowsTheUmaskOrTheReplacedFile) {
  const ScratchDir dir;
  dir.Write("a.pas", Source(3));
  dir.Write("kept.lst", kOld);
  ASSERT_EQ(::chmod((dir.path() / "kept.lst").c_str(), 0604), 0);
  const ShellResult result = RunShell(
      dir.path(), "umask 027; \"$CORVEX\" -b -o new.lst a.pas && \"$CORVEX\" -b -o kept.lst a.pas");
  ASSERT_EQ(result.status, 0) << result.err;
  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "new.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_EQ(::stat((dir.path() / "kept.lst").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_NE(dir.Read("kept.lst"), kOld);
}

// A listing written through a symbolic link replaces the file the link names.
TEST(ListingThroughALink, ReplacesTheFileItNames) {
  const ScratchDir dir;
  dir.Write("a.pas", Source(3));
  dir.Write("real.lst", kOld);
  ASSERT_EQ(::symlink("real.lst", (dir.path() / "link.lst").c_str()), 0);
  ASSERT_EQ(RunShell(dir.path(), "\"$CORVEX\" -b -o link.lst a.pas").status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.lst"));
  EXPECT_NE(dir.Read("real.lst"), kOld);
  EXPECT_EQ(dir.Read("real.lst").substr(0, 2), "\x1b\x40");
}

struct ReadTarget {
  const char* name;
  const char* output;  // the -o value
  const char* read;    // the file the run reads that it names
  const char* why;
};

class TargetsTheRunReads : public ::testing::TestWithParam<ReadTarget> {};

// The example program and its include file; a printer definition beside them.
TEST_P(TargetsTheRunReads, AreRefusedAndKept) {
  const ScratchDir dir;
  const fs::path examples = fs::path(CORVEX_SOURCE_DIR) / "examples";
  dir.Write("inventory.pas", ReadFileBytes(examples / "inventory.pas"));
  dir.Write("stock.inc", ReadFileBytes(examples / "stock.inc"));
  dir.Write("corvex.pdf", std::string(137, '\0'));  // the older layout: codes, no options
  ASSERT_EQ(::symlink("stock.inc", (dir.path() / "link.inc").c_str()), 0);
  // The name corvex.pdf itself is refused on the command line (a usage error).
  ASSERT_EQ(::symlink("corvex.pdf", (dir.path() / "definition.lnk").c_str()), 0);
  const std::string before = dir.Read(GetParam().read);
  const ShellResult result = RunShell(
      dir.path(), std::string("\"$CORVEX\" -b -o ") + GetParam().output + " inventory.pas");
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.err, std::string("corvex: ") + GetParam().output + ": " + GetParam().why +
                            "; not replaced\nRuntime error 5\n");
  EXPECT_TRUE(dir.Read(GetParam().read) == before) << GetParam().read << " was changed";
  EXPECT_EQ(Others(dir, {"inventory.pas", "stock.inc", "corvex.pdf", "link.inc", "definition.lnk"}),
            std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetsTheRunReads,
    ::testing::Values(
        ReadTarget{"IncludeFile", "stock.inc", "stock.inc", "is an include file of the listing"},
        ReadTarget{"IncludeByAnotherName", "./link.inc", "stock.inc",
                   "is an include file of the listing"},
        ReadTarget{"PrinterDefinition", "./definition.lnk", "corvex.pdf",
                   "is the printer definition of the run"},
        ReadTarget{"Source", "inventory.pas", "inventory.pas", "is the file to list"}),
    [](const ::testing::TestParamInfo<ReadTarget>& param) { return std::string(param.param.name); });

// A screen listing redirected into a file that the program includes would read itself
// as it grows: that include is not followed.
TEST(ScreenListing, DoesNotIncludeTheFileItIsWrittenTo) {
  const ScratchDir dir;
  std::string source = Source(3000);
  source.insert(source.size() - 6, "{$I out.txt}\r\n");  // before the last line
  dir.Write("self.pas", source);
  dir.Write("out.txt", "");
  const ShellResult result =
      RunShell(dir.path(), "ulimit -f 20000; \"$CORVEX\" -b --screen self.pas >out.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "corvex: out.txt: is the file standard output is written to; not included\n");
  const std::string out = dir.Read("out.txt");
  EXPECT_LT(out.size(), 400000u);
  EXPECT_NE(out.find("{$I out.txt}"), std::string::npos);
}

// Under every limit of the address space the run either lists or ends with the
// heap overflow error, the listing so far flushed to standard output and an old disk
// file kept: it is never ended by an uncaught exception. (The sanitizers reserve far
// more address space than any such limit.)
TEST(AddressSpaceLimit, EndsTheRunWithHeapOverflow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a build with AddressSanitizer cannot run under an address space limit";
#else
  const ScratchDir dir;
  const fs::path examples = fs::path(CORVEX_SOURCE_DIR) / "examples";
  dir.Write("inventory.pas", ReadFileBytes(examples / "inventory.pas"));
  dir.Write("stock.inc", ReadFileBytes(examples / "stock.inc"));
  std::string big = Source(500);
  for (int i = 0; i < 5000; ++i) big.insert(20, "var v" + std::to_string(i) + ": integer;\r\n");
  dir.Write("big.pas", big);
  dir.Write("out.lst", kOld);
  int overflows = 0;
  int listed = 0;
  for (int limit = 2000; limit <= 60000; limit += 2000) {
    // A limit the program cannot even start under (the loader fails or dies before
    // main) says nothing of the run.
    const std::string ulimit = "ulimit -v " + std::to_string(limit) + "; ";
    if (RunShell(dir.path(), ulimit + "exec \"$CORVEX\" --version").status != 0) continue;
    for (const char* run : {"-b --variables --flow --screen inventory.pas", "-b --variables -o out.lst big.pas"}) {
      const ShellResult result = RunShell(
          dir.path(), "ulimit -v " + std::to_string(limit) + "; exec \"$CORVEX\" " + run);
      if (result.status == 127 || result.status == 126) continue;  // too little to start at all
      ASSERT_TRUE(result.status == 0 || result.status == 203)
          << "ulimit -v " << limit << " " << run << ": status " << result.status << "\n" << result.err;
      if (result.status == 203) {
        ++overflows;
        EXPECT_EQ(result.err.substr(result.err.size() - 18), "Runtime error 203\n") << result.err;
        // What was listed before the overflow reaches standard output; under the
        // lowest limits the program starts under, the tables may overflow before the
        // first line.
        if (std::string(run).find("--screen") != std::string::npos && !result.out.empty()) {
          EXPECT_NE(result.out.find("PROGRAM"), std::string::npos) << "nothing listed";
        }
        EXPECT_TRUE(dir.Read("out.lst") == kOld) << "the old listing was changed";
      } else {
        ++listed;
      }
    }
  }
  EXPECT_GT(overflows, 0);
  EXPECT_GT(listed, 0);
  EXPECT_EQ(Others(dir, {"inventory.pas", "stock.inc", "big.pas", "out.lst"}), std::set<std::string>{});
#endif
}

}  // namespace
}  // namespace corvex::testing
