#pragma once

// The files a run reads and the disk files it writes, on the real disk and in memory.
// Reading is in files.cpp; the disk files written aside and renamed into place are
// output_file.cpp's.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/byte_io.h"

namespace corvex {

// Identifies one file on disk whatever path names it.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The files the listing reads and the disk file it writes.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens a readable regular file. Anything else (missing, a directory, a FIFO, a
  // device, unreadable) fails at once with an error number and is never waited on.
  virtual std::unique_ptr<ByteReader> OpenRead(const std::string& path, int* error) = 0;
  // Reads the process's standard input (a pipe, a file or a terminal), which stays
  // open when the reader is gone.
  virtual std::unique_ptr<ByteReader> OpenStandardInput(int* error) = 0;
  // Begins the file at `path` that a run writes. The bytes go to a file written aside
  // (in the target's folder), which takes the target's place, whole, when the sink is
  // committed; closed or destroyed without Commit, it leaves the target as it was and
  // nothing behind. A target that is a device or FIFO is written directly.
  virtual std::unique_ptr<ByteSink> CreateOutput(const std::string& path, int* error) = 0;
  // True when the path names an entry of any kind.
  virtual bool Exists(const std::string& path) = 0;
  // The names of the entries of a directory ("." and ".." included), in no set order;
  // empty when it cannot be read.
  virtual std::vector<std::string> ListNames(const std::string& directory) = 0;
  virtual std::optional<FileId> Identity(const std::string& path) = 0;
  // The file standard input reads, when it is one.
  virtual std::optional<FileId> StandardInputIdentity() = 0;

  // The system's reason for the last open or create that failed ("Permission
  // denied", "Is a directory"), for a message.
  const std::string& LastFailure() const { return lastFailure_; }

 protected:
  std::string lastFailure_;
};

// The error number of a failed open(2) of a file to read, from its errno.
int OpenErrorNumber(int err);

class RealFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteReader> OpenRead(const std::string& path, int* error) override;
  std::unique_ptr<ByteReader> OpenStandardInput(int* error) override;
  std::unique_ptr<ByteSink> CreateOutput(const std::string& path, int* error) override;
  bool Exists(const std::string& path) override;
  std::vector<std::string> ListNames(const std::string& directory) override;
  std::optional<FileId> Identity(const std::string& path) override;
  std::optional<FileId> StandardInputIdentity() override;
};

// Files held in memory. Paths are taken literally; a path is a directory when it is
// listed in `directories` or some file lies below it.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> directories;
  // Paths that exist but cannot be opened for reading (as an unreadable file would).
  std::set<std::string> unreadable;
  // Paths whose creation fails, with the error number to give.
  std::map<std::string, int> createErrors;
  // When set, a created file fails with a disk write error after this many bytes.
  int failWritesAfter = -1;
  // The bytes on standard input; none when it is closed.
  std::optional<std::string> standardInput;
  // The path of the file standard input is read from, when it is one.
  std::optional<std::string> standardInputPath;
  // The files begun and not yet committed or dropped.
  int pendingOutputs = 0;
  // The number of times a directory's names were listed.
  int folderListings = 0;

  std::unique_ptr<ByteReader> OpenRead(const std::string& path, int* error) override;
  std::unique_ptr<ByteReader> OpenStandardInput(int* error) override;
  std::unique_ptr<ByteSink> CreateOutput(const std::string& path, int* error) override;
  bool Exists(const std::string& path) override;
  std::vector<std::string> ListNames(const std::string& directory) override;
  std::optional<FileId> Identity(const std::string& path) override;
  std::optional<FileId> StandardInputIdentity() override {
    return standardInputPath ? Identity(*standardInputPath) : std::nullopt;
  }

 private:
  bool IsDirectory(const std::string& path) const;
};

}  // namespace corvex
