// Opens the graph module (see graph_module_loader.h; platform/module_loader.h finds
// it). It stays loaded to the end of the run.
#include "graph/graph_module_loader.h"

#include "graph/graph_renderer.h"
#include "platform/module_loader.h"

namespace corvex {
namespace {

struct LoadedModule {
  CorvexGraphRender render = nullptr;
  std::string failure;
};

LoadedModule Load() {
  ProgramModules modules;
  const ModuleEntry opened = modules.Open(kGraphModuleName, kGraphModuleEntry);
  if (opened.address == nullptr) {
    return {nullptr, std::string("cannot load the graph module ") + kGraphModuleName + ": " + opened.failure +
                         " (it needs Graphviz: apt-get install libgvc6)"};
  }
  return {reinterpret_cast<CorvexGraphRender>(opened.address), std::string()};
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
