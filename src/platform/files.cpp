// Reading files and folders on the real disk and in memory. The disk files a run
// writes are in output_file.cpp.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace corvex {

// ENOENT counts as a missing file even when it is a folder on the path that is missing;
// CreateErrorNumber in output_file.cpp changes that for files to be written. Errno values without
// a case, such as EACCES or ELOOP, become access denied.
int OpenErrorNumber(int err) {
  switch (err) {
    case ENOENT:
      return io_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return io_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return io_error::kTooManyOpenFiles;
    default:
      return io_error::kAccessDenied;
  }
}

namespace {

// Owns the descriptor and closes it when destroyed, hence no copies. The unread bytes run from
// pos_ up to but not including end_; when the two are equal the buffer is used up.
class FdReader : public ByteReader {
 public:
  explicit FdReader(int fd) : fd_(fd) {}
  ~FdReader() override { ::close(fd_); }
  FdReader(const FdReader&) = delete;
  FdReader& operator=(const FdReader&) = delete;

  // The buffer is unsigned char, so byte 0xFF comes back as 255, and -1 is left to mean end of
  // input or a failed read, which error() tells apart.
  int Get() override {
    if (pos_ == end_ && !Fill()) return -1;
    return buffer_[pos_++];
  }
  int Peek() override {
    if (pos_ == end_ && !Fill()) return -1;
    return buffer_[pos_];
  }
  int error() const override { return error_; }
  // The view points into buffer_ and holds only until the next refill overwrites it.
  std::string_view Buffered() override {
    if (pos_ == end_ && !Fill()) return {};
    return std::string_view(reinterpret_cast<const char*>(buffer_) + pos_, end_ - pos_);
  }
  // The count must not exceed the length Buffered gave: with pos_ past end_, the equality test
  // would no longer trigger a refill.
  void Skip(std::size_t count) override { pos_ += count; }

 private:
  // Overwrites the buffer from its start, so it is called only once the old bytes are consumed.
  // After end of input or a failure, atEnd_ stops further reads, so a terminal is not asked again
  // after its end-of-file key.
  bool Fill() {
    if (atEnd_) return false;
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
      if (got > 0) {
        pos_ = 0;
        end_ = static_cast<std::size_t>(got);
        return true;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error_ = io_error::kReadPastEnd;
      atEnd_ = true;
      return false;
    }
  }

  int fd_;
  unsigned char buffer_[1 << 16];
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int error_ = 0;
};

}  // namespace

std::unique_ptr<ByteReader> RealFileSystem::OpenRead(const std::string& path, int* error) {
  *error = 0;
  // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are kept.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    lastFailure_ = std::strerror(errno);
    *error = OpenErrorNumber(errno);
    return nullptr;
  }
  struct stat info {};
  // Opening a directory for reading succeeds, so it is turned away here. If fstat fails, info is
  // still zeroed and the general reason is given.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    lastFailure_ = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    ::close(fd);
    *error = io_error::kAccessDenied;
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<FdReader>(fd);
}

std::unique_ptr<ByteReader> RealFileSystem::OpenStandardInput(int* error) {
  *error = 0;
  // The reader closes its descriptor, so it gets a duplicate and standard input stays open. Both
  // share one file offset: bytes one reader has buffered are not seen by a later one.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    lastFailure_ = std::strerror(errno);
    *error = io_error::kFileNotFound;
    return nullptr;
  }
  return std::make_unique<FdReader>(fd);
}

bool RealFileSystem::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> RealFileSystem::ListNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

std::optional<FileId> RealFileSystem::Identity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  // stat follows links, so a symbolic link, a hard link and the file itself give the same pair.
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileId> RealFileSystem::StandardInputIdentity() {
  struct stat info {};
  if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool MemoryFileSystem::IsDirectory(const std::string& path) const {
  if (path.empty() || path == "." || directories.count(path) != 0) return true;
  const std::string prefix = path.back() == '/' ? path : path + "/";
  // Keys are sorted, so testing the first one not below "src/" is enough: src/a.pas has the
  // prefix, while src.pas sorts before it and does not count.
  auto it = files.lower_bound(prefix);
  return it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::unique_ptr<ByteReader> MemoryFileSystem::OpenRead(const std::string& path, int* error) {
  *error = 0;
  auto it = files.find(path);
  if (it == files.end()) {
    const bool directory = IsDirectory(path);
    lastFailure_ = directory ? "Is a directory" : "No such file or directory";
    *error = directory ? io_error::kAccessDenied : io_error::kFileNotFound;
    return nullptr;
  }
  if (unreadable.count(path) != 0) {
    lastFailure_ = "Permission denied";
    *error = io_error::kAccessDenied;
    return nullptr;
  }
  return std::make_unique<MemoryReader>(it->second);
}

std::unique_ptr<ByteReader> MemoryFileSystem::OpenStandardInput(int* error) {
  *error = 0;
  if (!standardInput) {
    lastFailure_ = "Bad file descriptor";
    *error = io_error::kFileNotFound;
    return nullptr;
  }
  return std::make_unique<MemoryReader>(*standardInput);
}

bool MemoryFileSystem::Exists(const std::string& path) {
  return files.count(path) != 0 || IsDirectory(path);
}

std::vector<std::string> MemoryFileSystem::ListNames(const std::string& directory) {
  ++folderListings;
  std::vector<std::string> names{".", ".."};
  const bool current = directory.empty() || directory == ".";
  const std::string prefix =
      current ? std::string() : (directory.back() == '/' ? directory : directory + "/");
  std::set<std::string> seen;
  auto collect = [&](const std::string& path) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size()) return;
    const std::string rest = path.substr(prefix.size());
    // When listing src, the paths src/a/x and src/a/y both leave "a", which seen lets in once.
    // Without a slash, find gives npos and the whole rest is the name.
    const std::string name = rest.substr(0, rest.find('/'));
    if (seen.insert(name).second) names.push_back(name);
  };
  for (const auto& [path, bytes] : files) collect(path);
  for (const auto& path : directories) collect(path);
  return names;
}

std::optional<FileId> MemoryFileSystem::Identity(const std::string& path) {
  if (files.count(path) == 0) return std::nullopt;
  // The hash of the path as written serves as the inode, so ./a and a are not recognised as one
  // file.
  return FileId{0, std::hash<std::string>{}(path)};
}

}  // namespace corvex
