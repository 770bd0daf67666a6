/*
 * Builds the call graph of a book in two steps. The first numbers the routine bodies of the light
 * reads and indexes them by file and heading line; the second reads the texts in parallel,
 * resolves the names in their code and keeps those that lead to an indexed body. Calls refer to
 * routines by number, so the routine list is complete before the second step begins.
 */
#include "book/book_graph.h"

#include <map>
#include <utility>

#include "book/thread_files.h"

namespace corvex::book {

std::vector<LightFile> ReadLightFiles(FileSystem& files, const Book& book, std::vector<char>& readable) {
  const std::size_t count = book.files.size();
  std::vector<LightFile> light(count);
  // A char for each file lets workers write neighbouring elements at once, which the packed bits
  // of vector<bool> would not.
  readable.assign(count, 0);
  ThreadFiles threads = ThreadFilesFor(files, count);
  ForEachInParallel(count, threads.workers, [&](std::size_t i, unsigned worker) {
    if (const std::optional<std::string> text = ReadWholeFile(threads.For(worker), book.files[i].path)) {
      light[i] = ReadLightFile(*text);
      readable[i] = 1;
    }
  });
  return light;
}

// `light` must be in book order, since one index names a file in both.
BookGraph BuildBookGraph(FileSystem& files, const Book& book, const std::vector<LightFile>& light,
                         const SiteScope& scope) {
  BookGraph graph;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> byPlace;  // (file, line) -> routine
  for (std::uint32_t i = 0; i < light.size(); ++i) {
    for (const LightRoutine& routine : light[i].routines) {
      if (!routine.body) continue;
      byPlace.try_emplace({i, routine.line}, static_cast<std::uint32_t>(graph.routines.size()));
      graph.routines.push_back(GraphRoutine{i, routine.key, routine.spelling, routine.line});
    }
  }
  const std::size_t count = book.files.size();
  // Each file's calls go to a list of their own and byPlace is only read by the workers, so no
  // lock is needed.
  std::vector<std::vector<GraphCall>> calls(count);
  ThreadFiles threads = ThreadFilesFor(files, count);
  ForEachInParallel(count, threads.workers, [&](std::size_t i, unsigned worker) {
    const std::optional<std::string> text = ReadWholeFile(threads.For(worker), book.files[i].path);
    if (!text) return;
    const auto file = static_cast<std::uint32_t>(i);
    ForEachNameInCode(*text, [&](const NameInCode& name) {
      const std::optional<Target> target = Resolve(scope, file, name);
      if (!target) return;
      const auto callee = byPlace.find({target->file, target->line});
      if (callee == byPlace.end()) return;
      std::uint32_t caller = model::kNone;
      if (name.routineLine != 0) {
        const auto holder = byPlace.find({file, name.routineLine});
        if (holder != byPlace.end()) caller = holder->second;
      }
      calls[i].push_back(GraphCall{file, name.line, caller, callee->second});
    });
  });
  // Joining by file index keeps the order of calls the same whichever worker finishes first.
  for (std::vector<GraphCall>& part : calls) graph.calls.insert(graph.calls.end(), part.begin(), part.end());
  return graph;
}

}  // namespace corvex::book
