#include "book/book_run.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modern/first_pass.h"
#include "modern/words.h"
#include "analysis/reserved_words.h"
#include "book/book_files.h"
#include "book/book_layout.h"
#include "graph/graph_output.h"
#include "model/classic_model.h"
#include "book/contents.h"
#include "book/lazarus_project.h"
#include "book/book_reports.h"
#include "book/book_request.h"
#include "book/outside_calls.h"
#include "book/unit_scope.h"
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
  bool fileMissing = false;
  OutsideCalls* outside = nullptr;  // the calls into the other files
  // What each file starts with, whatever the dot commands of the file before set: the
  // run's left margin, headings and page references.
  std::string margin;
  bool headings = true;
  bool indexNumbers = true;
  // Per file: the book target of each of its heading rows, when the facts are gathered.
  std::vector<std::vector<std::int32_t>> headingTargets;
  int status = -1;  // the status a failure ended the run with; -1 while none did
};

// Lists every file of the book after the contents; returns false when the run ended
// (listing.status says how).
bool ListChapters(RunContext& ctx, const Book& book, BookListing& listing) {
  for (std::size_t i = 0; i < book.files.size(); ++i) {
    const std::string& path = book.files[i].path;
    if (ctx.page.pageLine != 1) StartNewPage(ctx, PageForm::kListing);
    StartChapter(ctx, path);
    // A dot command holds within its file.
    ctx.structure = StructureState{};
    ctx.codes.marginText = listing.margin;
    ctx.options.pageHeadings = listing.headings;
    ctx.options.indexNumbers = listing.indexNumbers;
    if (listing.outside != nullptr) listing.outside->current = static_cast<std::uint32_t>(i);
    if (ctx.facts.gathering) {
      ctx.facts.chapter = static_cast<std::uint32_t>(i + 1);
      ctx.facts.headingTargets = i < listing.headingTargets.size() ? &listing.headingTargets[i] : nullptr;
    }
    int error = 0;
    ctx.reader.mainFile = OpenSourceFile(ctx.platform.files, path, &error);
    if (!ctx.reader.mainFile) {
      ReportNotFound(ctx, error);
      listing.fileMissing = true;
      continue;
    }
    if (ctx.dialect.modern) SizeModernLineNumbers(ctx);
    FillModernModel(ctx);
    const LoopEnd end = ListLines(ctx);
    if (end == LoopEnd::kEndOfFile) JoinFileModel(ctx, listing.outside);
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
  ctx.facts.chapter = 0;
  ctx.facts.headingTargets = nullptr;
  return true;
}

// The book from the first page: the contents, then the chapters.
bool ListBook(RunContext& ctx, const Book& book, const std::vector<Chapter>& contents, BookListing& listing) {
  listing.margin = ctx.codes.marginText;
  listing.headings = ctx.options.pageHeadings;
  listing.indexNumbers = ctx.options.indexNumbers;
  // The contents' headings name the book's first file, as the reports' do.
  ctx.options.sourceFileName = book.files.front().path;
  ctx.page.pageNumber = 1;
  ctx.page.pageLine = 1;
  WriteContents(ctx, contents);
  StartNewPage(ctx, PageForm::kListing);
  return ListChapters(ctx, book, listing);
}

// The closing reports and steps, as a single file's run ends.
int CloseBook(RunContext& ctx, const Book& book) {
  ListingOptions& options = ctx.options;
  // The reports are the book's: their headings name its first file.
  options.sourceFileName = book.files.front().path;
  options.hiliteReserved = false;
  options.reservedUpperCase = false;
  ctx.structure.level = 0;
  AddClassicModel(ctx);
  if (ctx.outsideCalls != nullptr) {
    JoinOutsideCalls(*ctx.outsideCalls, ctx.model);
    JoinOutsideUses(*ctx.outsideCalls, book, ctx.model);
  }
  if (BookReportsHaveRows(ctx)) {
    if (FlowDiagramAsked(ctx)) PrintBookFlow(ctx);
    if (ctx.end.ended) return EndedRun(ctx);
    MarkCallGraphPages(ctx);
    if (options.procedureCrossIndex) PrintBookCrossReference(ctx);
  }
  if (ctx.end.ended) return EndedRun(ctx);
  MarkCallGraphPages(ctx);
  if (PrintCallOutputs(ctx) != 0 || ctx.end.ended) return EndedRun(ctx);
  // A modern book's variable index is read from the model, with the uses across files.
  if (options.variableIndex && ctx.dialect.modern) {
    PrintBookVariableIndex(ctx);
    options.variableIndex = false;
  }
  if (SinkError(ctx) != 0) return SinkFailure(ctx, SinkError(ctx));
  return FinishListing(ctx, ctx.page.pageNumber <= options.endingPage && !ctx.page.outputPaused);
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

// The routines of the book as the targets of its references, each file's bodies in the
// order of the contents and then its routines without a body (as CallsAcrossFiles
// counts them), and for each file the target of each of its heading rows.
void TakeBookTargets(ListingFacts& facts, const std::vector<Chapter>& chapters,
                     std::vector<std::vector<std::int32_t>>& headingTargets) {
  headingTargets.resize(chapters.size());
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    facts.bookFiles.push_back(ChapterFact{chapters[i].path, chapters[i].firstPage});
    for (const std::vector<ContentsRoutine>* routines : {&chapters[i].routines, &chapters[i].declarations}) {
      for (const ContentsRoutine& routine : *routines) {
        if (routine.headingRow != UINT32_MAX) {
          std::vector<std::int32_t>& rows = headingTargets[i];
          if (rows.size() <= routine.headingRow) rows.resize(routine.headingRow + 1, -1);
          rows[routine.headingRow] = static_cast<std::int32_t>(facts.bookTargets.size());
        }
        facts.bookTargets.push_back(BookTarget{routine.name, static_cast<std::uint32_t>(i + 1),
                                               static_cast<std::int16_t>(routine.line), routine.page,
                                               routines == &chapters[i].routines});
      }
    }
  }
}

// The scopes of the book's files, and where a reference to each of their routines
// leads: the page the first pass found its heading on and its target among the book's
// (numbered as TakeBookTargets numbers them).
OutsideCalls CallsAcrossFiles(const Book& book, const BookScope& scope, const std::vector<Chapter>& chapters) {
  OutsideCalls calls;
  calls.scope = &scope;
  for (const BookFile& file : book.files) {
    calls.globals.insert(file.head.interfaceGlobals.begin(), file.head.interfaceGlobals.end());
  }
  calls.references.resize(chapters.size());
  std::int32_t target = 0;  // the book target of the file's first routine
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    for (const std::vector<ContentsRoutine>* routines : {&chapters[i].routines, &chapters[i].declarations}) {
      for (const ContentsRoutine& routine : *routines) {
        calls.references[i].try_emplace(routine.name, OutsideCalls::Reference{routine.page, target});
        ++target;
      }
    }
  }
  return calls;
}

}  // namespace

bool IsBookRun(const CommandLine& line) {
  if (line.files.size() > 1 || line.units || line.htmlDir) return true;
  return line.files.size() == 1 && IsLazarusProject(line.files.front());
}

int RunBook(RunContext& ctx) {
  const CommandLine& line = ctx.commandLine;
  if (line.htmlDir) return RunSite(ctx);
  int status = 0;
  const std::optional<Book> book = GatherCommandLineBook(ctx, BookFor::kListing, &status);
  if (!book) return status;
  // A project's include folders come before those of the command line, as its unit
  // folders do.
  std::vector<std::string>& includes = ctx.reader.includeSearchPath;
  includes.insert(includes.begin(), book->includeFolders.begin(), book->includeFolders.end());
  ChooseBookDialect(ctx);
  ApplyCommandLineName(ctx, kBatchNameCut);
  if (const int refused = RefuseBookFile(ctx, *book); refused != 0) return refused;

  const std::vector<Chapter> contents = LayOutBook(ctx, *book);
  ctx.bookChapters = &contents;
  std::vector<char> readable;
  const BookScope scope = BuildBookScope(*book, ReadLightFiles(ctx.platform.files, *book, readable));
  OutsideCalls outside = CallsAcrossFiles(*book, scope, contents);
  ctx.outsideCalls = &outside;
  // The book's reports read the model, in which the calls between the files are joined.
  if (FlowDiagramAsked(ctx) || ctx.options.procedureCrossIndex || ctx.options.variableIndex) {
    ctx.modelWanted = true;
  }
  struct Forget {
    RunContext& ctx;
    ~Forget() {
      ctx.facts.headingTargets = nullptr;
      ctx.outsideCalls = nullptr;
      ctx.bookChapters = nullptr;
    }
  } forget{ctx};
  if (const int failed = OpenSink(ctx); failed != 0) return failed;
  if (!ctx.options.listToScreen) SendPrinterSetUp(ctx);
  BookListing listing;
  listing.outside = &outside;
  if (ctx.facts.gathering) TakeBookTargets(ctx.facts, contents, listing.headingTargets);
  PrepareClassicModel(ctx);
  if (!ListBook(ctx, *book, contents, listing)) return listing.status;
  status = CloseBook(ctx, *book);
  if (status == 0) status = WriteModelOutputs(ctx);  // one tags file, one index for the book
  return status == 0 && listing.fileMissing ? kExitNotFound : status;
}

}  // namespace corvex::book
