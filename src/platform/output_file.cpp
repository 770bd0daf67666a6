// The disk files a run writes (FileSystem::CreateOutput): a file written aside in the
// target's folder and renamed over the target when committed, on the real disk and in
// memory. Reading files is in files.cpp.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/fd_write.h"
#include "platform/files.h"
#include "platform/removal_on_signal.h"

namespace corvex {
namespace {

// A file descriptor written by a sink; its failures are noted with the target's name.
class FdOutput : public ByteSink {
 protected:
  FdOutput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  int Emit(std::string_view bytes) override {
    const int err = WriteAll(fd_, bytes);
    if (err == 0) return 0;
    // A pipe whose reader went away (as /dev/stdout into `head`) is no disk error.
    if (err == EPIPE) return io_error::kReaderStopped;
    NoteFailure(name_ + ": " + std::strerror(err));
    return io_error::kDiskWrite;
  }
  int CloseDevice() override {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    if (result == 0) return 0;
    NoteFailure(name_ + ": " + std::strerror(errno));
    return io_error::kDiskWrite;
  }
  const std::string& name() const { return name_; }

 private:
  int fd_;
  std::string name_;
};

// A device or FIFO named as the disk file: written directly, there is nothing to keep.
class DirectSink : public FdOutput {
 public:
  DirectSink(int fd, std::string name) : FdOutput(fd, std::move(name)) {}
  ~DirectSink() override { Close(); }
  DirectSink(const DirectSink&) = delete;
  DirectSink& operator=(const DirectSink&) = delete;
};

// A file written aside, renamed over the target by Place; removed when it is not.
class AsideSink : public FdOutput {
 public:
  AsideSink(int fd, std::string name, std::string aside, std::string target, int slot)
      : FdOutput(fd, std::move(name)), aside_(std::move(aside)), target_(std::move(target)), slot_(slot) {}
  ~AsideSink() override {
    Close();
    if (!gone_) ::unlink(aside_.c_str());
    ReleaseRemovalOnSignal(slot_);
  }
  AsideSink(const AsideSink&) = delete;
  AsideSink& operator=(const AsideSink&) = delete;

 protected:
  int Place() override {
    if (::rename(aside_.c_str(), target_.c_str()) != 0) {
      NoteFailure(name() + ": " + std::strerror(errno));
      return OpenErrorNumber(errno);
    }
    gone_ = true;
    ReleaseRemovalOnSignal(slot_);
    slot_ = -1;
    return 0;
  }

 private:
  std::string aside_;
  std::string target_;
  int slot_;
  bool gone_ = false;
};

// Blocks the terminating signals while it lives, so that a file is never made without
// being recorded for removal.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The mode a file created now gets from the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The errno of creating a file at a path: a missing folder on it is "path not found".
int CreateErrorNumber(int err) {
  return err == ENOENT ? io_error::kPathNotFound : OpenErrorNumber(err);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path a chain of symbolic links ends at when its last link names nothing (each
// relative link read from the folder of the link); empty when `path` is no such chain.
std::string DanglingLinkEnd(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0) return hops > 0 && errno == ENOENT ? at : std::string();
    if (!S_ISLNK(link.st_mode)) return std::string();
    std::string named(PATH_MAX, '\0');
    const ssize_t length = ::readlink(at.c_str(), named.data(), named.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= named.size()) return std::string();
    named.resize(static_cast<std::size_t>(length));
    at = named.front() == '/' ? named : FolderOf(at) + named;
  }
  return std::string();
}

// A replaced file's owner and group go to its successor where this run may give them:
// root gives both, another user the group when it is one of theirs, else the file is
// theirs. Its mode goes with them, without the set-user-ID, set-group-ID and sticky bits.
void TakeOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  ::fchmod(fd, old.st_mode & 0777);
}

}  // namespace

std::unique_ptr<ByteSink> RealFileSystem::CreateOutput(const std::string& path, int* error) {
  *error = 0;
  std::string target = path;
  struct stat info {};
  bool replacing = false;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      lastFailure_ = std::strerror(EISDIR);
      *error = io_error::kAccessDenied;
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) {
        lastFailure_ = std::strerror(errno);
        *error = CreateErrorNumber(errno);
        return nullptr;
      }
      return std::make_unique<DirectSink>(fd, path);
    }
    // A file this user may not write is not replaced either.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      lastFailure_ = std::strerror(errno);
      *error = CreateErrorNumber(errno);
      return nullptr;
    }
    replacing = true;
    // Through a symbolic link the file it names is replaced, the link stays.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
      }
    }
  } else if (errno != ENOENT) {
    lastFailure_ = std::strerror(errno);
    *error = CreateErrorNumber(errno);
    return nullptr;
  } else if (std::string end = DanglingLinkEnd(path); !end.empty()) {
    // A link that names no file yet: the file it names is made, the link stays.
    target = std::move(end);
    struct stat folder {};
    const std::string where = FolderOf(target);
    if (::stat(where.empty() ? "." : where.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
      lastFailure_ = "links to " + target + ", in a folder that does not exist";
      *error = io_error::kPathNotFound;
      return nullptr;
    }
  }

  std::string aside = FolderOf(target) + ".corvex-XXXXXX";
  const SignalsHeld held;
  const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
  if (fd < 0) {
    lastFailure_ = std::strerror(errno);
    *error = CreateErrorNumber(errno);
    return nullptr;
  }
  const int slot = RemoveOnSignal(aside.c_str());
  if (replacing) {
    TakeOwnerAndMode(fd, info);
  } else {
    ::fchmod(fd, NewFileMode());
  }
  try {
    return std::make_unique<AsideSink>(fd, path, aside, std::move(target), slot);
  } catch (const std::bad_alloc&) {
    // The sink that would remove the file could not be made.
    ::close(fd);
    ::unlink(aside.c_str());
    ReleaseRemovalOnSignal(slot);
    throw;
  }
}

namespace {

// A file written in memory: it becomes the file at its path when placed.
class MemoryOutput : public ByteSink {
 public:
  MemoryOutput(MemoryFileSystem& files, std::string path)
      : files_(files), path_(std::move(path)), failAfter_(files.failWritesAfter) {
    ++files_.pendingOutputs;
  }
  ~MemoryOutput() override {
    Close();
    --files_.pendingOutputs;
  }
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

 protected:
  int Emit(std::string_view bytes) override {
    if (failAfter_ >= 0 && bytes_.size() + bytes.size() > static_cast<std::size_t>(failAfter_)) {
      bytes_.append(bytes.substr(0, static_cast<std::size_t>(failAfter_) - bytes_.size()));
      NoteFailure(path_ + ": No space left on device");
      return io_error::kDiskWrite;
    }
    bytes_.append(bytes);
    return 0;
  }
  int CloseDevice() override { return 0; }
  int Place() override {
    files_.files[path_] = std::move(bytes_);
    return 0;
  }

 private:
  MemoryFileSystem& files_;
  std::string path_;
  std::string bytes_;
  int failAfter_;
};

}  // namespace

std::unique_ptr<ByteSink> MemoryFileSystem::CreateOutput(const std::string& path, int* error) {
  *error = 0;
  if (auto failure = createErrors.find(path); failure != createErrors.end()) {
    lastFailure_ = failure->second == io_error::kAccessDenied        ? "Permission denied"
                   : failure->second == io_error::kTooManyOpenFiles ? "Too many open files"
                                                                    : "No such file or directory";
    *error = failure->second;
    return nullptr;
  }
  if (IsDirectory(path)) {
    lastFailure_ = "Is a directory";
    *error = io_error::kAccessDenied;
    return nullptr;
  }
  return std::make_unique<MemoryOutput>(*this, path);
}

}  // namespace corvex
