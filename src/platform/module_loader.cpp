// Finds and opens a module of the program with dlopen; see module_loader.h.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace corvex {
namespace {

// The folders a module is looked for in, in order.
std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders;
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::string program(self, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
      folders.push_back(program.substr(0, slash));
      folders.push_back(program.substr(0, slash) + "/" + CORVEX_MODULE_FROM_BIN);
    }
  }
  folders.push_back(CORVEX_MODULE_DIR);
  return folders;
}

// Whether the dynamic loader failed for want of memory: it does not leave the reason in
// errno, only in its message, which is not translated (the program sets no locale for
// messages). A segment it cannot map, the module's or a library's, is address space
// it could not get.
bool OutOfMemory(const char* error) {
  if (error == nullptr) return false;
  const std::string_view text(error);
  return text.find("failed to map segment") != std::string_view::npos ||
         text.find("Cannot allocate memory") != std::string_view::npos ||
         text.find("cannot allocate memory") != std::string_view::npos;
}

// Room in the allocator's heap for what the libraries of a module allocate as they
// start: some (glib) end the program when that fails, inside the loader. The room is
// taken before the module is opened and kept free in the heap until it is, so that a
// module whose segments map also has the memory to start; without it, memory is short
// whichever way the opening goes.
class StartRoom {
 public:
  static constexpr std::size_t kBlock = 16 * 1024;  // below the threshold of blocks mapped alone
  static constexpr int kBlocks = 64;

  StartRoom() {
#if defined(__GLIBC__)
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kBlock * kBlocks));
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i) {
      void* block = std::malloc(kBlock);
      if (block == nullptr) break;
      blocks.push_back(block);
    }
    taken_ = blocks.size() == kBlocks;
    for (void* block : blocks) std::free(block);
#endif
  }
  ~StartRoom() {
#if defined(__GLIBC__)
    ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);  // the allocator's own
#endif
  }
  StartRoom(const StartRoom&) = delete;
  StartRoom& operator=(const StartRoom&) = delete;
  bool taken() const { return taken_; }

 private:
  bool taken_ = true;
};

}  // namespace

ModuleEntry ProgramModules::Open(std::string_view fileName, const char* entryName) {
  ModuleEntry opened;
  const StartRoom room;
  if (!room.taken()) {
    opened.failure = "no memory for the module's libraries to start";
    opened.outOfMemory = true;
    return opened;
  }
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + std::string(fileName);
    const bool present = ::access(path.c_str(), F_OK) == 0;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      if (OutOfMemory(error)) {
        opened.failure = error;
        opened.outOfMemory = true;
        return opened;
      }
      // A module that is there but does not load is the reason told, before any other.
      if (opened.failure.empty() || present) opened.failure = error != nullptr ? error : path;
      if (present) break;
      continue;
    }
    void* entry = ::dlsym(handle, entryName);
    if (entry == nullptr) {
      const char* error = ::dlerror();
      opened.failure = error != nullptr ? error : path;
      break;
    }
    opened.address = entry;
    opened.failure.clear();
    return opened;
  }
  return opened;
}

}  // namespace corvex
