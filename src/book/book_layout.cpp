#include "book/book_layout.h"

#include <memory>
#include <string>

#include "book/parallel.h"
#include "book/thread_files.h"
#include "driver/listing_steps.h"
#include "driver/run_context.h"
#include "modern/first_pass.h"
#include "output/line_output.h"

namespace corvex::book {
namespace {

// Where a pass that lays pages out writes: nowhere.
class DiscardSink : public ByteSink {
 protected:
  int Emit(std::string_view) override { return 0; }
  int CloseDevice() override { return 0; }
};

// What one file's pass found: its routines on pages counted from 1, and its pages.
struct LaidOutFile {
  std::vector<ContentsRoutine> routines;
  std::vector<ContentsRoutine> declarations;
  int pages = 0;
};

// The services of one worker's passes: its own screen, keyboard and standard error,
// which no one reads; the files of the worker; the run's clock and environment, which
// are only read. Each pass has a heap of its own, of the run's size.
struct WorkerServices {
  ScreenModel screen;
  ScriptedKeyboard keyboard;
  MemoryDevices quiet;
};

// The routines whose bodies a modern pass met, in the order of their headings.
void TakeModernRoutines(const RunContext& pass, LaidOutFile& file) {
  const ModernModel& model = pass.modern.model;
  for (std::size_t row = 0; row < model.headings.size(); ++row) {
    const ModernHeading& heading = model.headings[row];
    if (!heading.body || heading.routine >= model.file.routines.size()) continue;
    file.routines.push_back(ContentsRoutine{model.file.routines[heading.routine].key,
                                            static_cast<std::int16_t>(heading.page), heading.line,
                                            static_cast<std::uint32_t>(row)});
  }
  for (std::size_t id = 0; id < model.file.routines.size() && id < model.headingsOf.size(); ++id) {
    const std::uint32_t row = model.headingsOf[id].prototype;
    if (model.file.routines[id].body.Known() || row >= model.headings.size()) continue;
    const ModernHeading& heading = model.headings[row];
    file.declarations.push_back(ContentsRoutine{model.file.routines[id].key, static_cast<std::int16_t>(heading.page),
                                                heading.line, row});
  }
}

// The classic dialect's: the headings of the procedure table that no later heading of
// the same name superseded (a superseded one has its page negated).
void TakeClassicRoutines(const RunContext& pass, LaidOutFile& file) {
  for (int k = 1; k <= pass.procedures.procedureCount && k <= kMaxProcedures; ++k) {
    const ProcedureEntry& entry = pass.procedures.entries[static_cast<std::size_t>(k)];
    if (entry.page > 0) file.routines.push_back(ContentsRoutine{entry.name, entry.page, 0, UINT32_MAX});
  }
}

// Lists one file into nothing from page 1, as the book's listing lists it from a new
// page: the modern dialect as its first pass reads it, the classic one as it lists.
LaidOutFile LayOutFile(const RunContext& ctx, WorkerServices& own, FileSystem& files, const std::string& path) {
  LaidOutFile file;
  ModeledHeap heap(ctx.commandLine.heapParagraphs.value_or(ModeledHeap::kDefaultParagraphs));
  const Platform services{own.screen, own.keyboard, files, own.quiet, ctx.platform.clock, ctx.platform.environment,
                          heap};
  const std::unique_ptr<RunContext> pass = FirstPassContext(ctx, services);
  pass->modern.fillOnly = ctx.dialect.modern;
  pass->options.sourceFileName = path;
  pass->options.startingPage = 1;
  pass->options.listToScreen = false;
  pass->page.sink = std::make_unique<DiscardSink>();
  pass->page.pageNumber = 1;
  pass->page.pageLine = 1;
  pass->reader.globalLineNumber = 1;
  int error = 0;
  pass->reader.mainFile = OpenSourceFile(files, path, &error);
  if (!pass->reader.mainFile) return file;
  ListLines(*pass);
  if (ctx.dialect.modern) {
    TakeModernRoutines(*pass, file);
  } else {
    TakeClassicRoutines(*pass, file);
  }
  file.pages = pass->page.pageNumber - (pass->page.pageLine == 1 ? 1 : 0);
  own.quiet.errorLines.clear();
  return file;
}

// The page the first file begins on: the one after the contents'.
std::int16_t FirstPageAfterContents(RunContext& ctx, const std::vector<Chapter>& chapters) {
  RunContext contents(ctx.platform);
  contents.screenShown = false;
  contents.options = ctx.options;
  contents.codes = ctx.codes;
  contents.stamps = ctx.stamps;
  contents.page.sink = std::make_unique<DiscardSink>();
  contents.page.pageNumber = 1;
  contents.page.pageLine = 1;
  WriteContents(contents, chapters);
  StartNewPage(contents, PageForm::kListing);
  return contents.page.pageNumber;
}

}  // namespace

std::vector<Chapter> LayOutBook(RunContext& ctx, const Book& book) {
  const std::size_t count = book.files.size();
  std::vector<LaidOutFile> files(count);
  ThreadFiles disks = ThreadFilesFor(ctx.platform.files, count);
  std::vector<std::unique_ptr<WorkerServices>> workers;
  for (unsigned w = 0; w < disks.workers; ++w) workers.push_back(std::make_unique<WorkerServices>());
  ForEachInParallel(count, disks.workers, [&](std::size_t i, unsigned worker) {
    files[i] = LayOutFile(ctx, *workers[worker], disks.For(worker), book.files[i].path);
  });

  std::vector<Chapter> chapters;
  for (std::size_t i = 0; i < count; ++i) {
    chapters.push_back(
        Chapter{book.files[i].path, 0, std::move(files[i].routines), std::move(files[i].declarations)});
  }
  // The contents take as many lines whatever pages they name.
  int page = FirstPageAfterContents(ctx, chapters);
  for (std::size_t i = 0; i < count; ++i) {
    Chapter& chapter = chapters[i];
    chapter.firstPage = static_cast<std::int16_t>(page);
    for (std::vector<ContentsRoutine>* routines : {&chapter.routines, &chapter.declarations}) {
      for (ContentsRoutine& routine : *routines) routine.page = static_cast<std::int16_t>(routine.page + page - 1);
    }
    page += files[i].pages;
  }
  return chapters;
}

}  // namespace corvex::book
