// Opening the PDF module (see page_renderer.h) before a run that makes a PDF begins
// its output.
#pragma once

#include <string>

namespace corvex {

// Loads the PDF module, once per run. False, with the reason in *failure, when it is
// missing or does not load; a module that memory cannot hold throws std::bad_alloc.
bool LoadPdfModule(std::string* failure);

}  // namespace corvex
