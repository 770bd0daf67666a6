// The program's modules are found beside the running program: the test program is
// built in the same folder as the modules.
#include "platform/module_loader.h"

#include <gtest/gtest.h>

namespace corvex {
namespace {

struct OpenCase {
  const char* fileName;
  const char* entryName;
  bool found;
  const char* failurePart;  // a part of the loader's reason, when it fails
};

TEST(ProgramModules, OpensAModuleBesideTheProgramOrTellsWhyNot) {
  // The GNU Global plug-in links nothing of the program, so loading it is cheap.
  const OpenCase cases[] = {
      {"corvex-gtags.so", "parser", true, ""},
      {"corvex-gtags.so", "no_such_entry", false, "no_such_entry"},
      {"corvex-no-such-module.so", "parser", false,
       "corvex-no-such-module.so: cannot open shared object file"},
  };
  for (const OpenCase& c : cases) {
    ProgramModules modules;
    const ModuleEntry opened = modules.Open(c.fileName, c.entryName);
    EXPECT_EQ(opened.address != nullptr, c.found) << c.fileName << " " << c.entryName;
    EXPECT_FALSE(opened.outOfMemory);
    if (c.found) {
      EXPECT_EQ(opened.failure, "");
    } else {
      EXPECT_NE(opened.failure.find(c.failurePart), std::string::npos) << opened.failure;
    }
  }
}

}  // namespace
}  // namespace corvex
