// The plug-in parser GNU Global's gtags loads for Pascal files (gtags.conf:
// `gtags_parser=Pascal\:.../corvex-gtags.so`). It holds no Pascal knowledge itself: it
// starts `corvex --gtags-filter` once, beside it, hands it each file gtags asks about and
// passes the definitions and references it answers on to gtags. The filter reads the
// files as the listing's modern dialect does, so names in comments and strings are no
// tags, and it spells every reference as its definition is spelt: Pascal does not tell
// `InternalError` from `internalerror`, and Global then does not either.
//
// The filter's answer to a file name is a line a tag, "D" (a definition) or "R" (a
// reference), the line number, the tag, and the source line after a tab, then a line
// holding ".".

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The parameters gtags passes for each file: `size` tells how many of the members it
// filled; a member past it is not read.
struct parser_param {
  int size;
  int flags;  // 1 debug, 2 verbose, 4 warnings
  const char* file;
  void (*put)(int type, const char* tag, int lineno, const char* path, const char* line_image, void* arg);
  void* arg;
  int (*isnotfunction)(const char*);
  const char* langmap;
  void (*die)(const char* format, ...);
  void (*warning)(const char* format, ...);
  void (*message)(const char* format, ...);
};

constexpr int kDefinition = 1;
constexpr int kReference = 2;
constexpr int kWarningsFlag = 4;

bool Has(const parser_param* param, std::size_t end) { return static_cast<std::size_t>(param->size) >= end; }

void Warn(const parser_param* param, const std::string& text) {
  if (Has(param, offsetof(parser_param, warning) + sizeof param->warning) && param->warning != nullptr &&
      (param->flags & kWarningsFlag) != 0) {
    param->warning("%s", text.c_str());
  }
}

// The program beside this module, or the installed one as seen from the module's folder.
std::vector<std::string> FilterCandidates() {
  std::vector<std::string> found;
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&FilterCandidates), &info) != 0 && info.dli_fname != nullptr) {
    std::string module = info.dli_fname;
    const std::size_t slash = module.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : module.substr(0, slash);
    found.push_back(folder + "/corvex");
    found.push_back(folder + "/" CORVEX_BIN_FROM_GTAGS_MODULE "/corvex");
  }
  found.push_back(CORVEX_INSTALLED_BINARY);
  return found;
}

// The running filter: its process and the two pipes. gtags calls the parser once for
// each file of one run and gives it no place of its own to keep anything, so the one
// filter of the run is kept here and ends when gtags closes its end of the pipe at exit.
class Filter {
 public:
  bool Ask(const char* path, const parser_param* param) {
    if (!Start(param)) return false;
    std::string request = path;
    request += '\n';
    if (!WriteAll(request)) return Fail(param, "corvex filter stopped");
    for (;;) {
      std::string line;
      if (!ReadLine(line)) return Fail(param, "corvex filter stopped");
      if (line == ".") return true;
      Deliver(line, path, param);
    }
  }

 private:
  bool Start(const parser_param* param) {
    if (pid_ > 0) return true;
    if (failed_) return false;
    int toFilter[2];
    int fromFilter[2];
    if (::pipe2(toFilter, O_CLOEXEC) != 0) return Fail(param, std::strerror(errno));
    if (::pipe2(fromFilter, O_CLOEXEC) != 0) {
      ::close(toFilter[0]);
      ::close(toFilter[1]);
      return Fail(param, std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toFilter[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromFilter[1], 1);
    std::string tried;
    for (const std::string& program : FilterCandidates()) {
      if (::access(program.c_str(), X_OK) != 0) continue;
      char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--gtags-filter"), nullptr};
      if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) == 0) break;
      pid_ = 0;
      tried = program;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(toFilter[0]);
    ::close(fromFilter[1]);
    if (pid_ <= 0) {
      ::close(toFilter[1]);
      ::close(fromFilter[0]);
      return Fail(param, "corvex not found beside " CORVEX_INSTALLED_BINARY);
    }
    // A filter that has ended must not end gtags with SIGPIPE: the write then fails.
    ::signal(SIGPIPE, SIG_IGN);
    in_ = toFilter[1];
    out_ = fromFilter[0];
    return true;
  }

  bool Fail(const parser_param* param, const std::string& why) {
    if (!failed_) {
      failed_ = true;
      Warn(param, "corvex-gtags: " + why + "; Pascal files get no tags");
    }
    return false;
  }

  bool WriteAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool ReadLine(std::string& line) {
    for (;;) {
      const std::size_t end = buffer_.find('\n', start_);
      if (end != std::string::npos) {
        line.assign(buffer_, start_, end - start_);
        start_ = end + 1;
        return true;
      }
      buffer_.erase(0, start_);
      start_ = 0;
      char chunk[1 << 16];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // "D 12 TFPList\t  TFPList = class(TObject)"
  static void Deliver(const std::string& line, const char* path, const parser_param* param) {
    if (line.size() < 5 || (line[0] != 'D' && line[0] != 'R') || line[1] != ' ') return;
    char* rest = nullptr;
    const long number = std::strtol(line.c_str() + 2, &rest, 10);
    if (rest == nullptr || *rest != ' ' || number <= 0) return;
    const std::size_t tagStart = static_cast<std::size_t>(rest + 1 - line.c_str());
    const std::size_t tab = line.find('\t', tagStart);
    const std::string tag = line.substr(tagStart, tab == std::string::npos ? std::string::npos : tab - tagStart);
    const std::string image = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    if (tag.empty()) return;
    param->put(line[0] == 'D' ? kDefinition : kReference, tag.c_str(), static_cast<int>(number), path,
               image.c_str(), param->arg);
  }

  pid_t pid_ = 0;
  bool failed_ = false;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::size_t start_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void parser(const parser_param* param) {
  static Filter filter;
  if (param == nullptr || !Has(param, offsetof(parser_param, arg) + sizeof param->arg) || param->put == nullptr ||
      param->file == nullptr) {
    return;
  }
  // The answer comes line by line: a name with a line end in it cannot be asked for.
  if (std::strchr(param->file, '\n') != nullptr) {
    Warn(param, std::string("corvex-gtags: a file name holds a line end; skipped"));
    return;
  }
  filter.Ask(param->file, param);
}
