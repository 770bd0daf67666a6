#include "book/book_run.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modern/first_pass.h"
#include "modern/words.h"
#include "analysis/reserved_words.h"
#include "book/book_files.h"
#include "graph/graph_output.h"
#include "model/classic_model.h"
#include "book/contents.h"
#include "book/lazarus_project.h"
#include "book/book_graph.h"
#include "book/book_reports.h"
#include "book/outside_calls.h"
#include "book/site_scope.h"
#include "book/site_run.h"
#include "book/unit_path.h"
#include "driver/listing_steps.h"
#include "driver/model_outputs.h"
#include "driver/run_context.h"
#include "driver/run_listing.h"
#include "text/upper_case.h"
#include "output/line_output.h"
#include "xref/cross_reference.h"
#include "xref/flow_diagram.h"

namespace corvex::book {
namespace {

// Where the first pass writes: nowhere.
class DiscardSink : public ByteSink {
 protected:
  int Emit(std::string_view) override { return 0; }
  int CloseDevice() override { return 0; }
};

bool DialectChosen(const RunContext& ctx) {
  if (ctx.commandLine.dialect) return true;
  const auto value = ctx.platform.environment.Get("CORVEX_DIALECT");
  return value && ParseDialect(*value).has_value();
}

// A book is Object Pascal: units and their uses. It is listed in the modern dialect
// unless a dialect was chosen.
void ChooseBookDialect(RunContext& ctx) {
  ctx.dialect.watchForObjectPascal = false;
  if (DialectChosen(ctx) || ctx.dialect.modern) return;
  ctx.dialect.dialect = Dialect::kModern;
  ctx.dialect.modern = true;
  FillModernReservedWords(ctx.reserved);
  ctx.platform.devices.ListingIsUtf8();
}

// The state of one file's reading and analysis starts afresh for each file; the page
// counters, the tables of the reports and the sink go on.
void StartChapter(RunContext& ctx, const std::string& path) {
  ReaderState& reader = ctx.reader;
  reader.includeFile.reset();
  reader.mainFile.reset();
  reader.includeActive = false;
  reader.includeFileName.clear();
  reader.includeFilePath.clear();
  reader.includeChain.clear();
  reader.includeLineNumber = 0;
  reader.closedIncludeError = 0;
  reader.mainLinesRead = 0;
  reader.includeLinesRead = 0;
  reader.globalLineNumber = 1;
  reader.listedLines = 0;
  reader.modernIncludes = ModernIncludes{};
  reader.modernNumbers = ModernLineNumbers{};
  ctx.scan.commentState = {};
  ctx.structure.level = 0;
  ctx.modern = ModernState{};
  ctx.options.sourceFileName = path;
}

struct BookListing {
  std::vector<Chapter> chapters;  // the first pass's pages, which the contents name
  bool fileMissing = false;
  bool tellMissing = true;  // the first pass leaves the message to the second
  OutsideCalls* outside = nullptr;  // the second pass's calls into the other files
  std::string margin;  // the run's left margin, which each file starts with
  int status = -1;  // the status a failure ended the run with; -1 while none did
};

// Lists every file of the book after the contents; returns false when the run ended
// (listing.status says how).
bool ListChapters(RunContext& ctx, const Book& book, BookListing& listing) {
  std::vector<Chapter> pages(book.files.size());
  for (std::size_t i = 0; i < book.files.size(); ++i) {
    const std::string& path = book.files[i].path;
    if (ctx.page.pageLine != 1) StartNewPage(ctx, PageForm::kListing);
    StartChapter(ctx, path);
    // A dot command's margin holds within its file.
    ctx.codes.marginText = listing.margin;
    if (listing.outside != nullptr) listing.outside->current = static_cast<std::uint32_t>(i);
    pages[i].path = path;
    pages[i].firstPage = ctx.page.pageNumber;
    int error = 0;
    ctx.reader.mainFile = OpenSourceFile(ctx.platform.files, path, &error);
    if (!ctx.reader.mainFile) {
      if (listing.tellMissing) ReportNotFound(ctx, error);
      listing.fileMissing = true;
      continue;
    }
    if (ctx.dialect.modern) SizeModernLineNumbers(ctx);
    const int firstEntry = ctx.procedures.procedureCount + 1;
    FillModernModel(ctx);
    const LoopEnd end = ListLines(ctx);
    if (end == LoopEnd::kEndOfFile) KeepModernModel(ctx);
    for (int k = firstEntry; k <= ctx.procedures.procedureCount && k <= kMaxProcedures; ++k) {
      // A heading that a later one of the same name superseded (a prototype before its
      // body) has its page negated: the body names the routine.
      const ProcedureEntry& entry = ctx.procedures.entries[static_cast<std::size_t>(k)];
      if (entry.page > 0) pages[i].routines.push_back(ContentsRoutine{entry.name, entry.page});
    }
    switch (end) {
      case LoopEnd::kFailed:
        listing.status = SinkFailure(ctx, SinkError(ctx));
        return false;
      case LoopEnd::kQuit:
        listing.status = ctx.end.ended ? EndedRun(ctx) : FinishListing(ctx, false);
        return false;
      case LoopEnd::kStopped:
        CloseSource(ctx);
        listing.status = FinishListing(ctx, ctx.page.pageNumber <= ctx.options.endingPage && !ctx.page.outputPaused);
        return false;
      case LoopEnd::kEndOfFile:
        break;
    }
    CloseSource(ctx);
  }
  listing.chapters = std::move(pages);
  return true;
}

// The book from the first page: the contents, then the chapters.
bool ListBook(RunContext& ctx, const Book& book, const std::vector<Chapter>& contents, BookListing& listing) {
  listing.margin = ctx.codes.marginText;
  // The contents' headings name the book's first file, as the reports' do.
  ctx.options.sourceFileName = book.files.front().path;
  ctx.page.pageNumber = 1;
  ctx.page.pageLine = 1;
  WriteContents(ctx, contents);
  StartNewPage(ctx, PageForm::kListing);
  return ListChapters(ctx, book, listing);
}

// The closing reports and steps, as a single file's run ends.
int CloseBook(RunContext& ctx, const Book& book, const std::vector<Chapter>& contents) {
  ListingOptions& options = ctx.options;
  // The reports are the book's: their headings name its first file.
  options.sourceFileName = book.files.front().path;
  options.hiliteReserved = false;
  options.reservedUpperCase = false;
  ctx.structure.level = 0;
  AddClassicModel(ctx);
  const bool flow = FlowDiagramAsked(ctx);
  if (flow || options.procedureCrossIndex) {
    std::vector<char> readable;
    const std::vector<LightFile> light = ReadLightFiles(ctx.platform.files, book, readable);
    const BookGraph graph = BuildBookGraph(ctx.platform.files, book, light, BuildSiteScope(book, light));
    const std::vector<std::int16_t> pages = RoutinePages(graph, contents);
    if (!graph.routines.empty() && flow) PrintBookFlow(ctx, book, graph, pages);
    if (ctx.end.ended) return EndedRun(ctx);
    if (!graph.routines.empty() && options.procedureCrossIndex) PrintBookCrossReference(ctx, book, graph, pages);
  }
  if (ctx.end.ended) return EndedRun(ctx);
  if (PrintCallOutputs(ctx) != 0 || ctx.end.ended) return EndedRun(ctx);
  if (SinkError(ctx) != 0) return SinkFailure(ctx, SinkError(ctx));
  return FinishListing(ctx, ctx.page.pageNumber <= options.endingPage && !ctx.page.outputPaused);
}

// The pages the book's files and routines fall on, from a pass that writes nowhere.
std::vector<Chapter> LayOutBook(RunContext& ctx, const Book& book) {
  // The first pass gives the warnings of the include files; the second gives none again.
  RunContext first(ctx.platform);
  first.commandLine = ctx.commandLine;
  first.screenShown = false;
  first.dialect = ctx.dialect;
  first.options = ctx.options;
  first.codes = ctx.codes;
  first.stamps = ctx.stamps;
  first.scan = ctx.scan;
  first.reserved = ctx.reserved;
  // The files it may include and where it finds them.
  first.reader.definitionFile = ctx.reader.definitionFile;
  first.reader.diskTarget = ctx.reader.diskTarget;
  first.reader.screenFile = ctx.reader.screenFile;
  first.reader.folders = ctx.reader.folders;
  first.reader.includeSearchPath = ctx.reader.includeSearchPath;
  // A first pass lists every page, so that the second may be cut to a range.
  first.options.startingPage = 1;
  first.options.endingPage = 9999;
  first.options.listToScreen = false;
  first.page.sink = std::make_unique<DiscardSink>();
  std::vector<Chapter> contents;
  for (const BookFile& file : book.files) contents.push_back(Chapter{file.path, 0, {}});
  // The contents take as many lines in both passes, so the pages agree.
  BookListing listing;
  listing.tellMissing = false;
  ListBook(first, book, contents, listing);
  ctx.reader.warnedIncludes = first.reader.warnedIncludes;
  ctx.reader.warnedFormatCharacters = first.reader.warnedFormatCharacters;
  if (listing.chapters.empty()) return contents;
  return listing.chapters;
}

// A disk file that is one of the book's files is refused, as the one file of a run is.
int RefuseBookFile(RunContext& ctx, const Book& book) {
  if (!ctx.options.listToDisk || ctx.options.listToScreen) return 0;
  FileSystem& files = ctx.platform.files;
  const std::optional<FileId> target = files.Identity(ctx.options.diskFileName);
  if (!target) return 0;
  for (const BookFile& file : book.files) {
    if (files.Identity(file.path) == target) return RefuseDiskFile(ctx, "is a file of the book");
  }
  return 0;
}

}  // namespace

// What each file shows the files that use it, with the pages the first pass found.
OutsideCalls CallsAcrossFiles(const Book& book, const std::vector<Chapter>& chapters) {
  OutsideCalls calls;
  const std::size_t count = book.files.size();
  calls.files.resize(count);
  calls.visible.resize(count);
  calls.own.resize(count);
  for (std::size_t i = 0; i < count && i < chapters.size(); ++i) {
    const FileHead& head = book.files[i].head;
    UnitScope& scope = calls.files[i];
    scope.key = UpperCase(head.spelling);
    std::unordered_map<std::string, std::int16_t> bodies;
    for (const ContentsRoutine& routine : chapters[i].routines) {
      bodies.try_emplace(routine.name, routine.page);
      const std::size_t dot = routine.name.rfind('.');
      calls.own[i].insert(dot == std::string::npos ? routine.name : routine.name.substr(dot + 1));
    }
    for (const std::string& key : head.interfaceRoutines) {
      if (const auto body = bodies.find(key); body != bodies.end()) scope.routines[key] = body->second;
    }
    scope.types.insert(head.interfaceTypes.begin(), head.interfaceTypes.end());
    scope.typedNames = &head.typedNames;
    for (auto entry = head.uses.rbegin(); entry != head.uses.rend(); ++entry) {
      if (entry->resolved != model::kNone && entry->resolved != i) calls.visible[i].push_back(entry->resolved);
    }
  }
  return calls;
}

bool IsBookRun(const CommandLine& line) {
  if (line.files.size() > 1 || line.units || line.htmlDir) return true;
  return line.files.size() == 1 && IsLazarusProject(line.files.front());
}

int RunBook(RunContext& ctx) {
  const CommandLine& line = ctx.commandLine;
  if (line.htmlDir) return RunSite(ctx);
  BookRequest request;
  request.files = line.files;
  request.followUnits = line.units;
  request.unitPath = line.unitPath;
  if (const auto path = ctx.platform.environment.Get("CORVEX_UNIT_PATH")) {
    for (std::string& entry : SplitSearchPath(*path)) request.unitPath.push_back(std::move(entry));
  }
  std::string error;
  const std::optional<Book> book = GatherBook(ctx.platform.files, request, &error);
  if (!book) {
    ctx.platform.devices.ErrorLine("corvex: " + error);
    return kExitNotFound;
  }
  if (const std::string missing = MissingUnitsLine(*book); !missing.empty()) {
    ctx.platform.devices.ErrorLine("corvex: " + missing);
  }
  if (book->files.empty()) {
    ctx.platform.devices.ErrorLine("corvex: no file to list");
    return kExitUsage;
  }
  // A project's include folders come before those of the command line, as its unit
  // folders do.
  std::vector<std::string>& includes = ctx.reader.includeSearchPath;
  includes.insert(includes.begin(), book->includeFolders.begin(), book->includeFolders.end());
  ChooseBookDialect(ctx);
  ApplyCommandLineName(ctx, kBatchNameCut);
  if (const int refused = RefuseBookFile(ctx, *book); refused != 0) return refused;

  const std::vector<Chapter> contents = LayOutBook(ctx, *book);
  ctx.bookChapters = &contents;
  OutsideCalls outside = CallsAcrossFiles(*book, contents);
  ctx.outsideCalls = &outside;
  struct Forget {
    RunContext& ctx;
    ~Forget() {
      ctx.outsideCalls = nullptr;
      ctx.bookChapters = nullptr;
    }
  } forget{ctx};
  if (const int failed = OpenSink(ctx); failed != 0) return failed;
  if (!ctx.options.listToScreen) SendPrinterSetUp(ctx);
  BookListing listing;
  listing.outside = &outside;
  PrepareClassicModel(ctx);
  if (!ListBook(ctx, *book, contents, listing)) return listing.status;
  int status = CloseBook(ctx, *book, contents);
  if (status == 0) status = WriteModelOutputs(ctx);  // one tags file, one index for the book
  return status == 0 && listing.fileMissing ? kExitNotFound : status;
}

}  // namespace corvex::book
