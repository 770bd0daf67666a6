// Opens the PDF module (platform/module_loader.h finds it); see page_renderer.h. The
// module stays loaded to the end of the run: the fonts fontconfig keeps belong to it.
#include <new>
#include <string>

#include "output/pdf/page_renderer.h"
#include "output/pdf/pdf_module_loader.h"
#include "platform/module_loader.h"

namespace corvex {
namespace {

struct LoadedModule {
  PdfModuleFactory factory = nullptr;
  std::string failure;
};

[[maybe_unused]] LoadedModule Load() {
  ProgramModules modules;
  const ModuleEntry opened = modules.Open(kPdfModuleName, kPdfModuleFactory);
  if (opened.outOfMemory) throw std::bad_alloc();
  if (opened.address == nullptr) {
    return {nullptr, std::string("cannot load the PDF module ") + kPdfModuleName + ": " + opened.failure};
  }
  return {reinterpret_cast<PdfModuleFactory>(opened.address), std::string()};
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
