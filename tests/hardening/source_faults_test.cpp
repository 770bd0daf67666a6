// Sources and include files that are not what they seem: a source whose reads start
// failing part way (a file on a disk or share that went away); include files and
// corvex.pdf that are directories, FIFOs, sockets or unreadable. None of them may be
// waited on, and a failed read is never a success.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "driver/run_listing.h"
#include "hardening/shell_run.h"
#include "support/test_world.h"

namespace corvex::testing {
namespace {

// Gives the bytes of a file up to `failAt`, then fails as a read from a lost disk does.
class FailingReader : public ByteReader {
 public:
  FailingReader(std::string bytes, std::size_t failAt)
      : bytes_(std::move(bytes)), failAt_(failAt) {}
  int Get() override {
    const int byte = Peek();
    if (byte >= 0) ++pos_;
    return byte;
  }
  int Peek() override {
    if (pos_ >= failAt_) {
      error_ = io_error::kReadPastEnd;
      return -1;
    }
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1;
  }
  int error() const override { return error_; }

 private:
  std::string bytes_;
  std::size_t failAt_;
  std::size_t pos_ = 0;
  int error_ = 0;
};

// The in-memory files, except that one path fails after some of its bytes.
class LosingFileSystem : public MemoryFileSystem {
 public:
  std::string losing;
  std::size_t failAt = 0;
  std::unique_ptr<ByteReader> OpenRead(const std::string& path, int* error) override {
    if (path != losing) return MemoryFileSystem::OpenRead(path, error);
    *error = 0;
    return std::make_unique<FailingReader>(files[path], failAt);
  }
};

struct LostCase {
  const char* name;
  const char* losing;  // the file whose reads fail
  std::size_t failAt;  // after this many of its bytes
};

class SourceLost : public ::testing::TestWithParam<LostCase> {};

// The listing so far reaches the screen; a disk file is not written at all, an old
// one kept.
TEST_P(SourceLost, EndsWithTheReadErrorAfterWhatWasRead) {
  const LostCase& param = GetParam();
  for (const bool toDisk : {false, true}) {
    TestWorld world;
    LosingFileSystem files;
    files.files["input.pas"] = "first;\n{$I part.inc}\nlast;\n";
    files.files["part.inc"] = "inner;\nsecond;\n";
    files.files["out.lst"] = "old";
    files.losing = param.losing;
    files.failAt = param.failAt;
    RunContext ctx(Platform{world.screen, world.keys, files, world.devices, world.clock,
                            world.environment, world.heap});
    std::string error;
    const std::vector<std::string> args =
        toDisk ? std::vector<std::string>{"--batch", "-o", "out.lst", "input.pas"}
               : std::vector<std::string>{"--batch", "--screen", "input.pas"};
    ASSERT_TRUE(ParseCommandLine(args, &ctx.commandLine, &error)) << error;

    EXPECT_EQ(RunListing(ctx), 100);
    EXPECT_EQ(world.devices.errorLines, std::vector<std::string>{"Runtime error 100"});
    if (toDisk) {
      EXPECT_EQ(files.files["out.lst"], "old");
      continue;
    }
    const std::string& listing = world.devices.screenBytes;
    EXPECT_NE(listing.find("first;"), std::string::npos) << "what was read is listed";
    EXPECT_EQ(listing.find("last;"), std::string::npos) << "nothing after the failure is listed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceLost,
                         ::testing::Values(LostCase{"MainMidLine", "input.pas", 10},
                                           LostCase{"MainAtLineStart", "input.pas", 7},
                                           LostCase{"IncludeMidLine", "part.inc", 3},
                                           LostCase{"IncludeAtLineStart", "part.inc", 7},
                                           LostCase{"IncludeAtItsEnd", "part.inc", 15}),
                         [](const ::testing::TestParamInfo<LostCase>& param) {
                           return std::string(param.param.name);
                         });

// Makes `name` below `dir` an entry of the given kind that is not a readable file.
// Returns false when this machine cannot make it (root reads every file).
bool MakeEntry(const std::filesystem::path& dir, const std::string& kind, const std::string& name) {
  const std::filesystem::path path = dir / name;
  if (kind == "directory") return std::filesystem::create_directory(path);
  if (kind == "fifo") return ::mkfifo(path.c_str(), 0644) == 0;
  if (kind == "socket") {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
  }
  // unreadable
  const ScratchDir scratch;
  std::filesystem::copy_file(scratch.Write("x", "const hidden = 1;\n"), path);
  std::filesystem::permissions(path, std::filesystem::perms::none);
  return ::access(path.c_str(), R_OK) != 0;
}

class NotAFile : public ::testing::TestWithParam<std::string> {};

TEST_P(NotAFile, IncludeIsSkippedAtOnceAndDefinitionIgnored) {
  const ScratchDir dir;
  if (!MakeEntry(dir.path(), GetParam(), "part.inc") ||
      !MakeEntry(dir.path(), GetParam(), "corvex.pdf")) {
    GTEST_SKIP() << "cannot make an entry of kind " << GetParam() << " here (running as root?)";
  }
  dir.Write("prog.pas", "{$I part.inc}\nbegin\nend.\n");
  // With the built-in pitch the listing starts with the reset and the 17 cpi code.
  const ShellResult result =
      RunShell(dir.path(), "PATH=/usr/bin:/bin \"$CORVEX\" --batch -o out.lst prog.pas", 10);
  ASSERT_EQ(result.status, 0) << result.err;
  // One warning for the include file, with the system's reason; none for the definition.
  EXPECT_EQ(result.err.rfind("corvex: include file part.inc not read: ", 0), 0u) << result.err;
  const std::string place = " (line 1 of prog.pas)\n";
  EXPECT_EQ(result.err.find(place), result.err.size() - place.size()) << result.err;
  const std::string listing = dir.Read("out.lst");
  EXPECT_EQ(listing.rfind("\x1b\x40\x0f\x1b\x30", 0), 0u);
  EXPECT_NE(listing.find("{$I part.inc}"), std::string::npos);
  EXPECT_NE(listing.find("BEGIN"), std::string::npos);
  EXPECT_EQ(listing.find("hidden"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFile,
                         ::testing::Values("directory", "fifo", "socket", "unreadable"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.param;
                         });

}  // namespace
}  // namespace corvex::testing
