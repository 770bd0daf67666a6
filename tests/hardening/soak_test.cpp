// The soak: every program of the shared corpus (and, where fpc-source is installed,
// the units of Free Pascal's fcl-base), listed by the real program to a disk file
// under many combinations of the ten Yes/No options that change the analysis, each in
// both dialects. Long, so it runs only when CORVEX_SOAK asks for it (scripts/soak):
//   CORVEX_SOAK=cover  64 combinations in which every three options take all eight
//                      value combinations (each eight times), twice
//   CORVEX_SOAK=all    all 1024 combinations, twice
// CORVEX_CORPUS names the corpus (default ../shared/corpus beside the sources) and
// CORVEX_SOAK_JOBS the number of runs at a time (default 8).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "hardening/shell_run.h"

extern char** environ;

namespace corvex::testing {
namespace {
namespace fs = std::filesystem;

constexpr const char* kSwitches[] = {"headings",  "index-numbers", "cross-index", "includes",
                                     "flow",      "line-numbers",  "upper",       "hilite",
                                     "variables", "structure"};

// Combination i of the covering set: six free options, four parities of three of them.
unsigned CoveringCombination(unsigned i) {
  auto bit = [&](int n) { return (i >> n) & 1u; };
  const unsigned derived = (bit(0) ^ bit(1) ^ bit(2)) | (bit(2) ^ bit(3) ^ bit(4)) << 1 |
                           (bit(4) ^ bit(5) ^ bit(0)) << 2 | (bit(1) ^ bit(3) ^ bit(5)) << 3;
  return (i & 63u) | derived << 6;
}

std::vector<fs::path> CorpusFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".pas" || extension == ".ii" || extension == ".inc")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadBytes(const fs::path& path) {
  std::string bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      bytes.append(buffer, got);
    std::fclose(in);
  }
  return bytes;
}

// Lists one file with the combination into `out`; returns an empty text or what went wrong.
std::string ListOnce(const fs::path& file, unsigned combination, const fs::path& out) {
  std::vector<std::string> args{"timeout", "60", CORVEX_BINARY, "--batch"};
  for (int i = 0; i < 10; ++i) {
    args.push_back(std::string((combination >> i) & 1u ? "--" : "--no-") + kSwitches[i]);
  }
  // Bit 10: the dialect, always named (a classic run that names none may give a note).
  args.push_back((combination >> 10) & 1u ? "--dialect=modern" : "--dialect=classic");
  args.insert(args.end(), {"-o", out.string(), file.filename().string()});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (out.string() + ".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Include files are named relative to the file that names them.
  posix_spawn_file_actions_addchdir_np(&actions, file.parent_path().c_str());
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, "timeout", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "cannot start corvex";
  int status = 0;
  ::waitpid(child, &status, 0);

  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "status " +
           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  // Standard error may hold warnings of include files that a real program names and
  // does not ship (as Free Pascal's units do), and nothing else.
  const std::string err = ReadBytes(out.string() + ".err");
  for (std::size_t from = 0; from < err.size();) {
    std::size_t end = err.find('\n', from);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(from, end - from);
    from = end + 1;
    const bool warning = (line.rfind("corvex: include file ", 0) == 0 && line.find(" not found (line ") != std::string::npos) ||
                         line.find(" routines; the rest get no page references (--dialect=modern has no limit)") !=
                             std::string::npos ||
                         line.rfind("corvex: UTF-8 text in ", 0) == 0;
    if (!warning) return "standard error: " + line.substr(0, 200);
  }
  const std::string listing = ReadBytes(out);
  if (listing.rfind("\x1b\x40\x0f\x1b\x30", 0) != 0) return "no printer set-up at the start";
  if (listing.size() < 4 || listing.compare(listing.size() - 4, 4, "\x1b\x33\x24\x12") != 0) {
    return "no closing codes at the end";
  }
  return "";
}

TEST(Soak, EveryCorpusFileInEveryCombination) {
  const char* mode = std::getenv("CORVEX_SOAK");
  if (mode == nullptr)
    GTEST_SKIP() << "the soak runs only with CORVEX_SOAK=cover or all (scripts/soak)";
  const char* corpusVariable = std::getenv("CORVEX_CORPUS");
  const fs::path corpus = corpusVariable != nullptr
                              ? fs::path(corpusVariable)
                              : fs::path(CORVEX_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus))
    GTEST_SKIP() << "no corpus at " << corpus << "; the soak is skipped";
  std::vector<fs::path> files = CorpusFiles(corpus);
  ASSERT_FALSE(files.empty()) << "no Pascal files under " << corpus;

  // Free Pascal's own library, when fpc-source is installed: real Object Pascal.
  std::error_code error;
  for (const auto& version : fs::directory_iterator("/usr/share/fpcsrc", error)) {
    const fs::path folder = version.path() / "packages" / "fcl-base" / "src";
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".pp") files.push_back(entry.path());
    }
    break;
  }

  // Each combination in both dialects.
  std::vector<unsigned> combinations;
  for (const unsigned dialect : {0u, 1u << 10}) {
    if (std::string(mode) == "all") {
      for (unsigned i = 0; i < 1024; ++i) combinations.push_back(i | dialect);
    } else {
      for (unsigned i = 0; i < 64; ++i) combinations.push_back(CoveringCombination(i) | dialect);
    }
  }
  const char* jobsVariable = std::getenv("CORVEX_SOAK_JOBS");
  const int jobs = jobsVariable != nullptr ? std::max(1, std::atoi(jobsVariable)) : 8;

  const std::size_t total = files.size() * combinations.size();
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::vector<std::string> failures;
  const ScratchDir scratch;
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w) {
    workers.emplace_back([&, w] {
      const fs::path out = scratch.path() / ("out" + std::to_string(w) + ".lst");
      for (std::size_t job; (job = next++) < total;) {
        const fs::path& file = files[job / combinations.size()];
        const unsigned combination = combinations[job % combinations.size()];
        const std::string problem = ListOnce(file, combination, out);
        if (problem.empty()) continue;
        std::lock_guard<std::mutex> guard(lock);
        failures.push_back(file.string() + " with options " + std::to_string(combination) + ": " +
                           problem);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::sort(failures.begin(), failures.end());
  for (std::size_t i = 0; i < failures.size() && i < 30; ++i) ADD_FAILURE() << failures[i];
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << total << " runs failed";
  std::printf("soak: %zu files x %zu combinations = %zu runs\n", files.size(), combinations.size(),
              total);
}

}  // namespace
}  // namespace corvex::testing
