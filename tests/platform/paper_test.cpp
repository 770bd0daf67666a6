// The locale's paper, read from locales built for the test with localedef into a
// folder of its own (LOCPATH), so that no locale of the machine is needed.
#include "platform/paper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "hardening/shell_run.h"

namespace corvex::testing {
namespace {

// Sets an environment variable for the test's length.
class Variable {
 public:
  Variable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~Variable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LocalePaper, FollowsLcPaper) {
  const ScratchDir dir;
  const ShellResult made = RunShell(
      dir.path(),
      "localedef -i en_US -f UTF-8 ./en_US.UTF-8 && localedef -i de_DE -f UTF-8 ./de_DE.UTF-8", 60);
  if (made.status != 0) GTEST_SKIP() << "localedef cannot build en_US and de_DE: " << made.err;
  const Variable path("LOCPATH", dir.path().string());
  const Variable all("LC_ALL", "");
  for (const auto& [locale, width, height] :
       {std::tuple{"en_US.UTF-8", 216, 279}, std::tuple{"de_DE.UTF-8", 210, 297}}) {
    const Variable paper("LC_PAPER", locale);
    const std::optional<PaperMillimetres> found = LocalePaper();
    ASSERT_TRUE(found) << locale;
    EXPECT_EQ(found->width, width) << locale;
    EXPECT_EQ(found->height, height) << locale;
  }
}

}  // namespace
}  // namespace corvex::testing
