// Finds and opens the graph module (see graph_module_loader.h). It stays loaded to the
// end of the run.
#include "graph/graph_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "graph/graph_renderer.h"

namespace corvex {
namespace {

// The program's own folder, the installed module folder as seen from it, and that
// folder under the prefix built for.
std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders;
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::string program(self, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
      folders.push_back(program.substr(0, slash));
      folders.push_back(program.substr(0, slash) + "/" + CORVEX_GRAPH_MODULE_FROM_BIN);
    }
  }
  folders.push_back(CORVEX_GRAPH_MODULE_DIR);
  return folders;
}

struct LoadedModule {
  CorvexGraphRender render = nullptr;
  std::string failure;
};

LoadedModule Load() {
  LoadedModule loaded;
  std::string reason;
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + kGraphModuleName;
    const bool present = ::access(path.c_str(), F_OK) == 0;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      if (reason.empty() || present) reason = error != nullptr ? error : path;
      if (present) break;
      continue;
    }
    void* entry = ::dlsym(handle, kGraphModuleEntry);
    if (entry == nullptr) {
      const char* error = ::dlerror();
      reason = error != nullptr ? error : path;
      break;
    }
    loaded.render = reinterpret_cast<CorvexGraphRender>(entry);
    return loaded;
  }
  loaded.failure = std::string("cannot load the graph module ") + kGraphModuleName + ": " + reason +
                   " (it needs Graphviz: apt-get install libgvc6)";
  return loaded;
}

const LoadedModule& Module() {
  static const LoadedModule module = Load();
  return module;
}

void Append(void* arg, const char* bytes, std::size_t length) {
  static_cast<std::string*>(arg)->append(bytes, length);
}

}  // namespace

bool RenderGraph(std::string_view dot, const char* format, std::string* out, std::string* failure) {
  const LoadedModule& module = Module();
  if (module.render == nullptr) {
    *failure = module.failure;
    return false;
  }
  char error[256] = {};
  if (module.render(dot.data(), dot.size(), format, Append, out, error, sizeof error) != 0) {
    *failure = error;
    return false;
  }
  return true;
}

}  // namespace corvex
