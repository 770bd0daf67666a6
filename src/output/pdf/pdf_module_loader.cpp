// Finds and opens the PDF module; see page_renderer.h. The module stays loaded to the
// end of the run: the fonts fontconfig keeps belong to it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "output/pdf/page_renderer.h"
#include "output/pdf/pdf_module_loader.h"

namespace corvex {
namespace {

// The folders the module is looked for in, in order: the program's own, the installed
// module folder as seen from the program's, and that folder under the prefix built for.
std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders;
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::string program(self, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
      folders.push_back(program.substr(0, slash));
      folders.push_back(program.substr(0, slash) + "/" + CORVEX_PDF_MODULE_FROM_BIN);
    }
  }
  folders.push_back(CORVEX_PDF_MODULE_DIR);
  return folders;
}

struct LoadedModule {
  PdfModuleFactory factory = nullptr;
  std::string failure;
};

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

[[maybe_unused]] LoadedModule Load() {
  LoadedModule loaded;
  std::string reason;
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + kPdfModuleName;
    const bool present = ::access(path.c_str(), F_OK) == 0;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* error = ::dlerror();
      if (OutOfMemory(error)) throw std::bad_alloc();
      // A module that is there but does not load is the reason told, before any other.
      if (reason.empty() || present) reason = error != nullptr ? error : path;
      if (present) break;
      continue;
    }
    void* entry = ::dlsym(handle, kPdfModuleFactory);
    if (entry == nullptr) {
      const char* error = ::dlerror();
      reason = error != nullptr ? error : path;
      break;
    }
    loaded.factory = reinterpret_cast<PdfModuleFactory>(entry);
    return loaded;
  }
  loaded.failure = std::string("cannot load the PDF module ") + kPdfModuleName + ": " + reason;
  return loaded;
}

const LoadedModule& Module() {
#if defined(CORVEX_WITHOUT_PDF)
  static const LoadedModule module{
      nullptr, "this corvex was built without PDF output; install libfontconfig-dev, "
               "libharfbuzz-dev and libdeflate-dev (Debian's names) and build it again"};
#else
  static const LoadedModule module = Load();  // a Load that throws is tried again
#endif
  return module;
}

}  // namespace

bool LoadPdfModule(std::string* failure) {
  if (Module().factory != nullptr) return true;
  *failure = Module().failure;
  return false;
}

std::unique_ptr<PageRenderer> MakePdfRenderer(ByteSink& target, const PdfDocumentInfo& info,
                                              std::string* failure) {
  const LoadedModule& module = Module();
  if (module.factory == nullptr) {
    *failure = module.failure;
    return nullptr;
  }
  PageRenderer* renderer = module.factory(target, info);
  if (renderer == nullptr) throw std::bad_alloc();
  return std::unique_ptr<PageRenderer>(renderer);
}

}  // namespace corvex
