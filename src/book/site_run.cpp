/*
 * Turns the gathered book into linked HTML pages plus an index. Every file is read lightly first,
 * since a link may lead to a routine in a file that comes later in the book; the scope and the
 * page names are therefore complete before the workers start. Each worker then reads a file again,
 * resolves its names and writes its page. Messages and the index follow from the calling thread
 * once the workers have joined.
 */
#include "book/site_run.h"

#include <algorithm>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "book/book_request.h"
#include "book/light_reader.h"
#include "book/thread_files.h"
#include "book/parallel.h"
#include "book/unit_scope.h"
#include "book/unit_path.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "output/html/site/site_pages.h"

namespace corvex::book {
namespace {

// Makes the folder and the folders above it that are missing; "" when it stands, else
// the system's reason.
std::string MakeFolders(const std::string& folder) {
  // The search starts at 1, so a leading '/' is not taken as a folder to make: "/a/b" makes "/a",
  // then "/a/b". At the last part `slash` is npos and substr gives the whole path.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
    if (slash == std::string::npos) break;
  }
  // EEXIST above is also what mkdir gives for a plain file of that name, so only this check tells
  // that the path is a folder.
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return "not a folder";
  return {};
}

// Writes one page of the site; false, with `failure` set, when it could not be written.
bool WritePage(FileSystem& files, const std::string& path, const std::string& html, std::string* failure) {
  int error = 0;
  std::unique_ptr<ByteSink> sink = files.CreateOutput(path, &error);
  // The reason is kept by the file system object, so workers sharing a real one could report each
  // other's failure.
  if (!sink) {
    *failure = path + ": " + files.LastFailure();
    return false;
  }
  sink->Write(html);
  if (sink->Commit() != 0) {
    *failure = sink->failure().empty() ? path + ": cannot be written" : sink->failure();
    return false;
  }
  return true;
}

}  // namespace

int RunSite(RunContext& ctx) {
  const CommandLine& line = ctx.commandLine;
  int status = 0;
  const std::optional<Book> book = GatherCommandLineBook(ctx, BookFor::kSite, &status);
  if (!book) return status;
  const std::string folder = *line.htmlDir;
  if (dynamic_cast<RealFileSystem*>(&ctx.platform.files) != nullptr) {
    if (const std::string why = MakeFolders(folder); !why.empty()) {
      ctx.platform.devices.ErrorLine("corvex: " + folder + ": " + why);
      return 73;  // cannot create the output
    }
  }

  const std::size_t count = book->files.size();
  // What each file declares.
  std::vector<char> readable;
  // `readable` holds char, not bool: the workers set its elements at the same time, and the packed
  // bits of a vector<bool> would share bytes.
  const std::vector<LightFile> light = ReadLightFiles(ctx.platform.files, *book, readable);
  ThreadFiles disks = ThreadFilesFor(ctx.platform.files, count);
  const BookScope scope = BuildBookScope(*book, light);
  // The index's own name goes in as taken from the start, because the index is written to the same
  // folder under it.
  std::vector<std::string> taken = {"index.html"};
  std::vector<std::string> pages;
  for (const BookFile& file : book->files) pages.push_back(site::PageName(file.path, taken));

  // Each file's page, its names linked.
  std::mutex failed;
  std::string failure;
  bool missing = false;
  // The workers only read `scope`, `pages`, `light` and `readable`; what they change together,
  // `missing` and `failure`, is set under the lock. The call returns after the joins, so the code
  // below reads both without it.
  ForEachInParallel(count, disks.workers, [&](std::size_t i, unsigned worker) {
    FileSystem& files = disks.For(worker);
    const std::optional<std::string> text = readable[i] ? ReadWholeFile(files, book->files[i].path) : std::nullopt;
    if (!text) {
      const std::lock_guard<std::mutex> lock(failed);
      missing = true;
      return;
    }
    std::vector<site::Link> links;
    ForEachNameInCode(*text, [&](const NameInCode& name) {
      if (const std::optional<Target> target = Resolve(scope, static_cast<std::uint32_t>(i), name)) {
        links.push_back(site::Link{name.line, name.column, name.length,
                                   (target->file == i ? std::string() : pages[target->file]) + "#L" +
                                       std::to_string(target->line)});
      }
    });
    std::vector<std::uint32_t> headings;
    for (const LightRoutine& routine : light[i].routines) headings.push_back(routine.line);
    std::sort(headings.begin(), headings.end());
    std::string html;
    site::WriteFilePage(html, book->files[i].path, *text, links, headings);
    std::string why;
    if (!WritePage(files, JoinPath(folder, pages[i]), html, &why)) {
      const std::lock_guard<std::mutex> lock(failed);
      // Only the first failure to get the lock is kept; the other pages are still tried.
      if (failure.empty()) failure = why;
    }
  });
  // Reported here rather than by the workers, so the messages come in book order however the
  // threads ran.
  for (std::size_t i = 0; i < count; ++i) {
    if (!readable[i]) ctx.platform.devices.ErrorLine("FILE : " + book->files[i].path + " Not Found");
  }
  // A page that could not be written outranks a missing file, and ends the run before the index is
  // made.
  if (!failure.empty()) {
    ctx.platform.devices.ErrorLine("corvex: " + failure);
    return 74;  // an output error
  }

  std::vector<site::IndexFile> index;
  for (std::size_t i = 0; i < count; ++i) {
    site::IndexFile file{book->files[i].path, pages[i], light[i].lineCount, {}};
    for (const LightRoutine& routine : light[i].routines) {
      // A routine known only by its prototype is left out of the index.
      if (routine.body) file.routines.push_back(site::IndexRoutine{routine.spelling, routine.line});
    }
    index.push_back(std::move(file));
  }
  std::string html;
  site::WriteIndexPage(html, book->files.front().path, index);
  if (!WritePage(ctx.platform.files, JoinPath(folder, "index.html"), html, &failure)) {
    ctx.platform.devices.ErrorLine("corvex: " + failure);
    return 74;
  }
  return missing ? kExitNotFound : 0;
}

}  // namespace corvex::book
