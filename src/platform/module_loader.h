// Opening a module of the program: a shared object the program loads only for the runs
// that need it (the PDF writer, the graph renderer), so that no other run loads the
// libraries it links.
#pragma once

#include <string>
#include <string_view>

namespace corvex {

// What opening a module gave: the address of the entry asked for, or the reason there
// is none.
struct ModuleEntry {
  void* address = nullptr;
  // The dynamic loader's message, or the path it could not open; empty when `address`
  // is set.
  std::string failure;
  // The loader could not map the module or a library it needs for want of memory.
  bool outOfMemory = false;
};

class ModuleLoader {
 public:
  virtual ~ModuleLoader() = default;
  // Opens the module file `fileName` and finds `entryName` in it. A module once opened
  // stays loaded to the end of the process.
  virtual ModuleEntry Open(std::string_view fileName, const char* entryName) = 0;
};

// The program's own modules, looked for in order: in the running program's folder,
// in the installed module folder as seen from it (so that an installed tree can be
// moved), and in that folder under the prefix the program was built for. A module
// that is there but does not load ends the search with its reason.
class ProgramModules : public ModuleLoader {
 public:
  ModuleEntry Open(std::string_view fileName, const char* entryName) override;
};

}  // namespace corvex
