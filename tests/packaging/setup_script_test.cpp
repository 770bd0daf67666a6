// scripts/setup on a machine that lacks a package: the PATH it runs with holds every
// tool of this machine but tmux, and stand-ins for id, sudo and apt-get that write
// down how they were called. So a fresh machine is played without touching this one.
#include <gtest/gtest.h>

#include <string>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

struct SetupCase {
  const char* name;
  const char* uid;   // what the stand-in id says
  bool sudo;         // a stand-in sudo on PATH
  const char* args;  // scripts/setup's arguments
  int status;
  const char* installedBy;  // the start of the logged install command; "" for none
};

class SetupScript : public ::testing::TestWithParam<SetupCase> {};

// A bin folder like /usr/bin and /bin, without tmux, id, sudo and apt-get, and the
// stand-ins the case asks for; apt-get and sudo add a line to calls.log.
std::string StubMachine(const SetupCase& c) {
  std::string script = R"(mkdir bin
for tool in /usr/bin/* /bin/*; do
  name=${tool##*/}
  case $name in tmux | id | sudo | apt-get) continue ;; esac
  [ -e "bin/$name" ] || ln -s "$tool" "bin/$name"
done
printf '#!/bin/sh\necho %s\n' )" + std::string(c.uid) + R"( >bin/id
printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls.log"\n' "$PWD" >bin/apt-get
chmod +x bin/id bin/apt-get
)";
  if (c.sudo) {
    script += R"(printf '#!/bin/sh\necho "sudo $1" >>"%s/calls.log"\nshift\nexec "$@"\n' "$PWD" >bin/sudo
chmod +x bin/sudo
)";
  }
  return script;
}

TEST_P(SetupScript, FindsTheMissingPackageAndInstallsItOrSaysHow) {
  const SetupCase& c = GetParam();
  const ScratchDir dir;
  const std::string setup = std::string(CORVEX_SOURCE_DIR) + "/scripts/setup";
  const ShellResult result =
      RunShell(dir.path(), StubMachine(c) + "PATH=$PWD/bin /bin/bash '" + setup + "' " + c.args +
                               "; status=$?; cat calls.log 2>/dev/null; exit $status",
               60);
  EXPECT_EQ(result.status, c.status) << result.err;
  // The missing package is named, with what it is for.
  EXPECT_NE(result.err.find("tmux"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the tests of the menu on a real terminal"), std::string::npos)
      << result.err;
  if (*c.installedBy != '\0') {
    EXPECT_NE(result.out.find(c.installedBy), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("install -y -qq"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" tmux"), std::string::npos) << result.out;
  } else {
    EXPECT_EQ(result.out, "") << "nothing may be installed";
    EXPECT_NE(result.err.find("run as root:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("apt-get install -y"), std::string::npos) << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SetupScript,
    ::testing::Values(SetupCase{"Root", "0", false, "test", 0, "apt-get update"},
                      SetupCase{"UserWithSudo", "1000", true, "test", 0, "sudo DEBIAN_FRONTEND"},
                      SetupCase{"UserWithoutSudo", "1000", false, "test", 1, ""},
                      SetupCase{"CheckOnly", "0", false, "--check test", 1, ""}),
    [](const ::testing::TestParamInfo<SetupCase>& param) { return param.param.name; });

TEST(SetupScriptGroups, AGroupThatDoesNotNeedThePackageIsContent) {
  const ScratchDir dir;
  const SetupCase c{"", "1000", false, "", 0, ""};
  const std::string setup = std::string(CORVEX_SOURCE_DIR) + "/scripts/setup";
  // The build group needs no tmux; this machine has the rest of it.
  const ShellResult result =
      RunShell(dir.path(), StubMachine(c) + "PATH=$PWD/bin /bin/bash '" + setup + "' --check build", 60);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("tmux"), std::string::npos) << result.err;
}

// CI and the README's two commands install through the one script, never on their own.
TEST(SetupScriptGroups, CiAndTheTwoCommandsInstallThroughIt) {
  for (const char* script : {".ci/run", "scripts/demo", "scripts/test"}) {
    const ScratchDir dir;
    const ShellResult result = RunShell(
        dir.path(), std::string("cat '") + CORVEX_SOURCE_DIR + "/" + script + "'", 10);
    EXPECT_NE(result.out.find("scripts/setup"), std::string::npos) << script;
    EXPECT_EQ(result.out.find("apt-get"), std::string::npos) << script;
  }
}

}  // namespace
}  // namespace corvex::testing
