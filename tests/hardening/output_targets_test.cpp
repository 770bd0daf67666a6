// What a listing may replace, and how: the file standard input is read from is never
// replaced, a symbolic link that names no file yet makes that file, a replaced file's
// owner and group go to the listing without its special mode bits, and "-" is
// standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSource = "program P;\r\nbegin\r\n  writeln('hello')\r\nend.\r\n";

std::set<std::string> Names(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct StdinTarget {
  const char* name;
  const char* option;  // names the target, v.pas or another name of it
  const char* target;  // as the message names it
};

class StandardInputTarget : public ::testing::TestWithParam<StdinTarget> {};

// `corvex -b -o v.pas - < v.pas` would read the file it is replacing.
TEST_P(StandardInputTarget, IsRefusedAndKept) {
  const ScratchDir dir;
  dir.Write("v.pas", kSource);
  ASSERT_EQ(::symlink("v.pas", (dir.path() / "other.pas").c_str()), 0);
  const ShellResult result =
      RunShell(dir.path(), std::string("\"$CORVEX\" -b ") + GetParam().option + " - < v.pas");
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.err, std::string("corvex: ") + GetParam().target +
                            ": is the file to list (standard input); not replaced\n"
                            "Runtime error 5\n");
  EXPECT_TRUE(dir.Read("v.pas") == kSource) << "the source was replaced";
  EXPECT_EQ(Names(dir), (std::set<std::string>{"v.pas", "other.pas"}));
}

INSTANTIATE_TEST_SUITE_P(
    Options, StandardInputTarget,
    ::testing::Values(StdinTarget{"Output", "-o v.pas", "v.pas"},
                      StdinTarget{"Html", "--html=v.pas", "v.pas"},
                      StdinTarget{"Pdf", "--pdf=v.pas", "v.pas"},
                      StdinTarget{"Tags", "--tags=v.pas", "v.pas"},
                      StdinTarget{"Json", "-o out.lst --json=v.pas", "v.pas"},
                      StdinTarget{"ThroughALink", "--output=./other.pas", "./other.pas"}),
    [](const ::testing::TestParamInfo<StdinTarget>& param) { return std::string(param.param.name); });

// The files made from what the listing found are written after it: one that names the
// file to list is refused before the listing begins.
TEST(ModelOutputTarget, TheFileToListIsRefusedAndKept) {
  const ScratchDir dir;
  dir.Write("a.pas", kSource);
  for (const char* option : {"--tags=a.pas", "--json=./a.pas"}) {
    const ShellResult result = RunShell(dir.path(), std::string("\"$CORVEX\" -b -o out.lst ") + option + " a.pas");
    EXPECT_EQ(result.status, 5) << option;
    EXPECT_EQ(result.err, std::string("corvex: ") + (option + std::string(option).find('=') + 1) +
                              ": is the file to list; not replaced\nRuntime error 5\n");
    EXPECT_TRUE(dir.Read("a.pas") == kSource) << option << ": the source was replaced";
    EXPECT_EQ(Names(dir), (std::set<std::string>{"a.pas"})) << option;
  }
}

// Standard input from another file, or from a pipe, still lists to the target.
TEST(StandardInputTarget, AnotherFileIsListed) {
  const ScratchDir dir;
  dir.Write("v.pas", kSource);
  dir.Write("out.lst", "old");
  const ShellResult result =
      RunShell(dir.path(), "\"$CORVEX\" -b -o out.lst - < v.pas && cat v.pas | \"$CORVEX\" -b -o v.lst -");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(dir.Read("out.lst").find("WRITELN('hello')"), std::string::npos);
  EXPECT_EQ(dir.Read("out.lst"), dir.Read("v.lst"));
}

struct LinkCase {
  const char* name;
  const char* folder;  // made before the link, "" for none
  const char* link;    // the link, as -o names it
  const char* names;   // what the link names
  const char* made;    // the file the listing must make
};

class DanglingLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DanglingLink, MakesTheFileItNamesAndStays) {
  const ScratchDir dir;
  dir.Write("a.pas", kSource);
  if (*GetParam().folder != '\0') fs::create_directories(dir.path() / GetParam().folder);
  ASSERT_EQ(::symlink(GetParam().names, (dir.path() / GetParam().link).c_str()), 0);
  const ShellResult result =
      RunShell(dir.path(), std::string("\"$CORVEX\" -b -o ") + GetParam().link + " a.pas");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::is_symlink(dir.path() / GetParam().link)) << "the link was replaced";
  EXPECT_EQ(fs::read_symlink(dir.path() / GetParam().link), GetParam().names);
  EXPECT_EQ(dir.Read(GetParam().made).substr(0, 2), "\x1b\x40");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DanglingLink,
    ::testing::Values(
        LinkCase{"BesideIt", "", "out.lst", "made.lst", "made.lst"},
        // A relative link is read from its own folder, not from the working one.
        LinkCase{"FromItsOwnFolder", "sub", "sub/out.lst", "made.lst", "sub/made.lst"},
        LinkCase{"IntoAnotherFolder", "dest", "out.lst", "dest/made.lst", "dest/made.lst"}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return std::string(param.param.name); });

// A link to a link that names nothing yet.
TEST(DanglingLink, ThroughTwoLinks) {
  const ScratchDir dir;
  dir.Write("a.pas", kSource);
  ASSERT_EQ(::symlink("second.lst", (dir.path() / "out.lst").c_str()), 0);
  ASSERT_EQ(::symlink("made.lst", (dir.path() / "second.lst").c_str()), 0);
  const ShellResult result = RunShell(dir.path(), "\"$CORVEX\" -b -o out.lst a.pas");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "out.lst"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "second.lst"));
  EXPECT_EQ(dir.Read("made.lst").substr(0, 2), "\x1b\x40");
}

TEST(DanglingLink, IntoAMissingFolderIsPathNotFound) {
  const ScratchDir dir;
  dir.Write("a.pas", kSource);
  ASSERT_EQ(::symlink("nowhere/made.lst", (dir.path() / "out.lst").c_str()), 0);
  const ShellResult result = RunShell(dir.path(), "\"$CORVEX\" -b -o out.lst a.pas");
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err,
            "corvex: out.lst: links to nowhere/made.lst, in a folder that does not exist\n"
            "Runtime error 3\n");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "out.lst"));
  EXPECT_EQ(Names(dir), (std::set<std::string>{"a.pas", "out.lst"}));
}

// Root replaces a listing that belongs to another user: the new one is theirs too,
// with the old mode less its set-user-ID, set-group-ID and sticky bits.
TEST(ReplacedFile, KeepsItsOwnerAndGroupButNoSpecialBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const ScratchDir dir;
  dir.Write("a.pas", kSource);
  for (const char* name : {"suid.lst", "sticky.lst"}) {
    dir.Write(name, "old");
    ASSERT_EQ(::chown((dir.path() / name).c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod((dir.path() / "suid.lst").c_str(), 06754), 0);
  ASSERT_EQ(::chmod((dir.path() / "sticky.lst").c_str(), 01640), 0);
  const ShellResult result = RunShell(
      dir.path(), "\"$CORVEX\" -b -o suid.lst a.pas && \"$CORVEX\" -b --html=sticky.lst a.pas");
  ASSERT_EQ(result.status, 0) << result.err;
  for (const auto& [name, mode] : {std::pair{"suid.lst", 0754u}, std::pair{"sticky.lst", 0640u}}) {
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u) << name;
    EXPECT_EQ(info.st_gid, 65534u) << name;
    EXPECT_EQ(info.st_mode & 07777, mode) << name;
    EXPECT_NE(dir.Read(name), "old") << name;
  }
}

// "-" as the disk file is standard output: the listing's own bytes, no file named "-".
TEST(DashAsTheDiskFile, IsStandardOutput) {
  const ScratchDir dir;
  dir.Write("a.pas", kSource);
  for (const char* options : {"-o", "--html=", "--pdf="}) {
    const std::string option = options;
    const std::string file = option == "-o" ? "a.lst" : option == "--html=" ? "a.html" : "a.pdf";
    const std::string dash = option == "-o" ? "-o -" : option + "-";
    const std::string named = option == "-o" ? "-o " + file : option + file;
    const ShellResult result = RunShell(
        dir.path(), "\"$CORVEX\" -b " + named + " a.pas && exec \"$CORVEX\" -b " + dash + " a.pas");
    ASSERT_EQ(result.status, 0) << option << "\n" << result.err;
    EXPECT_FALSE(fs::exists(dir.path() / "-")) << option;
    EXPECT_TRUE(result.out == dir.Read(file)) << option << ": standard output is not the listing";
  }
}

}  // namespace
}  // namespace corvex::testing
