// scripts/fuzz with a stand-in fuzzer: whatever the fuzzer's status, an artifact it
// writes (a timeout or running out of memory, which libFuzzer's -fork=N mode passes
// over unless told) is a finding, and the script tells libFuzzer not to pass over them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

// A fuzzer that writes its arguments to args.txt, the named artifact (if any) under
// its -artifact_prefix, reports a run and ends with success.
std::string FakeFuzzer(const std::string& artifact) {
  return "#!/bin/sh\n"
         "for a; do case $a in -artifact_prefix=*) prefix=${a#-artifact_prefix=};; esac; done\n"
         "echo \"$@\" >\"$(dirname \"$0\")/args.txt\"\n"
         // The option bytes of each seed, in hex; the seeds are the last argument.
         "for a; do seeds=$a; done\n"
         "for f in \"$seeds\"/*; do head -c 5 \"$f\" | od -An -tx1 | tr -d ' \\n'; echo; done "
         ">\"$(dirname \"$0\")/seeds.txt\"\n" +
         (artifact.empty() ? std::string() : ": >\"${prefix}" + artifact + "\"\n") +
         "echo 'Done 5 runs in 1 second(s)'\nexit 0\n";
}

ShellResult RunFuzzScript(const ScratchDir& dir, const std::string& artifact) {
  dir.Write("fuzzer", FakeFuzzer(artifact));
  ::chmod((dir.path() / "fuzzer").c_str(), 0755);
  const std::string script = std::string("CORVEX_FUZZER=\"$PWD/fuzzer\" CORVEX_FUZZ_DIR=\"$PWD/fuzz\" ") +
                             "CORVEX_CORPUS=\"$PWD/no-corpus\" '" + CORVEX_SOURCE_DIR +
                             "/scripts/fuzz' 1 -fork=2";
  return RunShell(dir.path(), script, 60);
}

TEST(FuzzScript, CountsEveryArtifactAsAFinding) {
  for (const char* artifact : {"timeout-8c1e", "oom-77a0", "crash-1234", "leak-9f00"}) {
    const ScratchDir dir;
    const ShellResult result = RunFuzzScript(dir, artifact);
    EXPECT_NE(result.status, 0) << artifact;
    EXPECT_NE(result.out.find("fuzz: FINDING"), std::string::npos) << artifact << "\n" << result.out;
    EXPECT_NE(result.out.find(artifact), std::string::npos) << result.out;
  }
}

// The seeds begin with the option bytes they are meant to (a NUL among them included):
// the HTML page, PDF to the disk file and PDF to the printer, in both dialects.
TEST(FuzzScript, SeedsChooseEveryFormInBothDialects) {
  const ScratchDir dir;
  ASSERT_EQ(RunFuzzScript(dir, "").status, 0);
  const std::string seeds = dir.Read("seeds.txt");
  for (const char* options : {"0001010002", "0001010003", "0001010004", "0001010005", "0000200004",
                              "0000200005", "0001010001", "0000000000"}) {
    EXPECT_NE(seeds.find(std::string(options) + "\n"), std::string::npos) << "no seed with " << options;
  }
}

TEST(FuzzScript, NoArtifactIsNoFinding) {
  const ScratchDir dir;
  const ShellResult result = RunFuzzScript(dir, "");
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("fuzz: no finding"), std::string::npos) << result.out;
  const std::string args = dir.Read("args.txt");
  for (const char* option : {"-ignore_timeouts=0", "-ignore_ooms=0", "-ignore_crashes=0", "-fork=2"}) {
    EXPECT_NE(args.find(option), std::string::npos) << option << " not given: " << args;
  }
}

}  // namespace
}  // namespace corvex::testing
