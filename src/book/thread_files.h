#pragma once

// The files each worker thread reads and writes through: a real disk's files are opened
// by a file system of each thread's own (a file system keeps the reason of its last
// failure); files in memory are one store, which one thread reads and writes.

#include <memory>
#include <vector>

#include "book/parallel.h"
#include "platform/files.h"

namespace corvex::book {

struct ThreadFiles {
  std::vector<std::unique_ptr<RealFileSystem>> own;
  FileSystem* shared = nullptr;
  unsigned workers = 1;
  FileSystem& For(unsigned worker) { return shared != nullptr ? *shared : *own[worker]; }
};

inline ThreadFiles ThreadFilesFor(FileSystem& files, std::size_t count) {
  ThreadFiles threads;
  if (dynamic_cast<RealFileSystem*>(&files) == nullptr) {
    threads.shared = &files;
    return threads;
  }
  threads.workers = WorkersFor(count);
  for (unsigned w = 0; w < threads.workers; ++w) threads.own.push_back(std::make_unique<RealFileSystem>());
  return threads;
}

}  // namespace corvex::book
