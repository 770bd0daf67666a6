#include "driver/run_listing.h"

#include <unistd.h>

#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/line_classifier.h"
#include "modern/cross_reference.h"
#include "modern/first_pass.h"
#include "modern/link_targets.h"
#include "modern/words.h"
#include "modern/line_output.h"
#include "analysis/procedure_headings.h"
#include "book/book_run.h"
#include "driver/listing_steps.h"
#include "driver/model_outputs.h"
#include "driver/run_context.h"
#include "graph/graph_output.h"
#include "model/classic_model.h"
#include "driver/run_mode.h"
#include "output/listing_facts.h"
#include "output/output_format.h"
#include "output/page_heading.h"
#include "output/pdf/pdf_module_loader.h"
#include "platform/fd_write.h"
#include "platform/memory_use.h"
#include "ui/main_menu.h"
#include "ui/screen_colours.h"
#include "xref/cross_reference.h"
#include "xref/flow_diagram.h"
#include "xref/variable_index.h"

namespace corvex {

// The steps below are listing_steps.h's: a book lists each of its files through them.

namespace {

// The screen as a run leaves it: white on black, no border, the whole window cleared.
void ClearScreenForTheShell(ScreenModel& screen) {
  screen.SetColors(colour::kWhite, colour::kBlack);
  screen.SetBorder(0);
  screen.FullWindow();
  screen.ClearWindow();
}

}  // namespace

// Ends the run with "Runtime error N" on the screen and on standard error.
int RuntimeError(RunContext& ctx, int number) {
  const std::string text = "Runtime error " + std::to_string(number);
  ctx.platform.screen.WriteLine(text);
  ctx.platform.devices.ErrorLine(text);
  return number;
}

// One line on standard error before a failure's own message, in the usual form:
// what failed and the system's reason.
void TellReason(RunContext& ctx, const std::string& what) {
  if (!what.empty()) ctx.platform.devices.ErrorLine("corvex: " + what);
}

// The status of a run whose sink failed: a reader that went away ends it quietly.
int SinkFailure(RunContext& ctx, int error) {
  if (error == io_error::kReaderStopped) return 0;
  if (ctx.page.sink) {
    ctx.page.sink->Close();  // a printer command's end tells what went wrong
    TellReason(ctx, ctx.page.sink->failure());
  }
  return RuntimeError(ctx, error);
}

// A run that ended early still hands what it listed to a device; a disk file it
// began is dropped, the old one kept.
int EndedRun(RunContext& ctx) {
  if (ctx.page.sink) ctx.page.sink->Close();
  return ctx.end.exitCode;
}

int SinkError(const RunContext& ctx) { return ctx.page.sink ? ctx.page.sink->error() : 0; }

// A PDF is drawn by its module: a run that cannot load it says so and ends before its
// output is begun.
bool PdfModuleMissing(RunContext& ctx, OutputFormat format) {
  std::string why;
  if (format != OutputFormat::kPdf || LoadPdfModule(&why)) return false;
  ctx.platform.devices.ErrorLine("corvex: " + why);
  return true;
}

// Why a file the run would write must not be replaced: it is a file the run reads
// (the file to list, also as standard input, or the printer definition). Null when
// it may be.
const char* ReadByTheRun(RunContext& ctx, const std::optional<FileId>& target) {
  if (!target) return nullptr;
  FileSystem& files = ctx.platform.files;
  if (target == files.Identity(ctx.options.sourceFileName)) return "is the file to list";
  if (ctx.options.sourceFileName == kStandardInputName && target == files.StandardInputIdentity()) {
    return "is the file to list (standard input)";
  }
  if (target == ctx.reader.definitionFile) return "is the printer definition of the run";
  return nullptr;
}

// The files made from the model (--tags, --json) are written after the listing; one
// that would replace a file the run reads is refused before the listing begins.
int RefuseModelOutputs(RunContext& ctx) {
  for (const std::optional<std::string>& target : {ctx.commandLine.tags, ctx.commandLine.json}) {
    if (!target || *target == kStandardOutputName) continue;
    if (const char* why = ReadByTheRun(ctx, ctx.platform.files.Identity(*target))) {
      return RefuseOutputFile(ctx, *target, why);
    }
  }
  return 0;
}

// Opens the listing's sink. Returns 0, or the run-time error number that ends the run
// (its message already given when the disk file was refused).
int OpenSink(RunContext& ctx) {
  int error = 0;
  if (const int refused = RefuseModelOutputs(ctx); refused != 0) return refused;
  if (ctx.options.listToScreen && ctx.platform.devices.ScreenTakesText()) ListScreenAsText(ctx.options);
  if (ctx.options.listNowhere) {
    ctx.page.sink = std::make_unique<DiscardSink>();
  } else if (ctx.options.listToScreen) {
    ctx.platform.devices.SetHiliteCodes(ctx.codes.hiliteOn, ctx.codes.hiliteOff);
    ctx.page.sink = ctx.platform.devices.OpenScreen();
    ctx.reader.screenFile = ctx.platform.devices.ScreenFile();
  } else if (!ctx.options.listToDisk) {
    if (PdfModuleMissing(ctx, ctx.options.printFormat)) return kExitNoPdfModule;
    ctx.platform.devices.PrinterTakesPdf(ctx.options.printFormat == OutputFormat::kPdf);
    ctx.page.sink = MakeListingSink(ctx.options.printFormat, ctx.platform.devices.OpenPrinter(&error), ctx);
  } else if (ctx.options.diskFileName == kStandardOutputName) {
    const OutputFormat format = DiskFileFormat(ctx.options.diskFileFormat, "");
    if (PdfModuleMissing(ctx, format)) return kExitNoPdfModule;
    ctx.page.sink = MakeListingSink(format, ctx.platform.devices.OpenStandardOutput(), ctx);
    ctx.reader.screenFile = ctx.platform.devices.ScreenFile();
  } else {
    // The disk file replaces its target: never a file the run reads, whatever names
    // it (the include files are told when they are opened), and never the printer
    // definition's name, which the next run would read.
    FileSystem& files = ctx.platform.files;
    const std::optional<FileId> target = files.Identity(ctx.options.diskFileName);
    if (const char* why = ReadByTheRun(ctx, target)) return RefuseDiskFile(ctx, why);
    ctx.reader.diskTarget = target;
    if (NamesPrinterDefinition(ctx.options.diskFileName)) {
      return RefuseDiskFile(ctx, "is the printer definition's name");
    }
    const OutputFormat format = DiskFileFormat(ctx.options.diskFileFormat, ctx.options.diskFileName);
    if (PdfModuleMissing(ctx, format)) return kExitNoPdfModule;
    ctx.page.sink = MakeListingSink(format, files.CreateOutput(ctx.options.diskFileName, &error), ctx);
    if (!ctx.page.sink) TellReason(ctx, ctx.options.diskFileName + ": " + files.LastFailure());
  }
  return ctx.page.sink ? 0 : RuntimeError(ctx, error);
}

void SendPrinterSetUp(RunContext& ctx) {
  MarkListing(ctx, MarkKind::kCodes);
  WriteToSink(ctx, "\x1b\x40");
  if (ctx.options.charsPerInch == 17) {
    WriteToSink(ctx, ctx.codes.pitch17);
  } else if (ctx.options.charsPerInch != 10) {
    WriteToSink(ctx, ctx.codes.pitch12);
  }
}

// The reason, a missing file, a directory or a file that may not be read, goes before
// the message itself in the usual form.
void ReportNotFound(RunContext& ctx, int) {
  const std::string& name = ctx.options.sourceFileName;
  TellReason(ctx, (name == kStandardInputName ? std::string("standard input") : name) + ": " +
                      ctx.platform.files.LastFailure());
  ScreenModel& screen = ctx.platform.screen;
  screen.Write("\x07\n\r");
  screen.WriteLine("FILE : " + ctx.options.sourceFileName + " Not Found");
  ctx.platform.devices.ErrorLine("FILE : " + ctx.options.sourceFileName + " Not Found");
}

void CloseSource(RunContext& ctx) {
  ctx.reader.includeFile.reset();
  ctx.reader.mainFile.reset();
}

bool AnalysisScanWanted(const ListingOptions& options) {
  return options.indexNumbers || options.procedureCrossIndex || options.showProgramFlow;
}

// Waits for one key, and a second byte that is ready at once.
void WaitForKey(RunContext& ctx) {
  KeyboardDevice& keyboard = ctx.platform.keyboard;
  keyboard.ReadByte();
  if (keyboard.KeyReady()) keyboard.ReadByte();
}

LoopEnd ReadFailed(RunContext& ctx) {
  EndRun(ctx, RuntimeError(ctx, SourceReadError(ctx.reader)));
  return LoopEnd::kQuit;
}

// One pass over the source: every line is read, analysed, written and counted. The
// modern dialect's first pass (fillOnly) reads, analyses and counts, and writes nothing.
LoopEnd ListLines(RunContext& ctx) {
  ListingOptions& options = ctx.options;
  ReaderState& reader = ctx.reader;
  PageState& page = ctx.page;
  const bool writes = !ctx.modern.fillOnly;
  while (!MainFileAtEnd(ctx)) {
    if (page.outputPaused) return LoopEnd::kStopped;
    ReadSourceLine(ctx);
    AnalysedLineChanged(ctx.scan);
    if (SourceReadError(reader) != 0) return ReadFailed(ctx);  // the line is not listed
    ctx.structure.dotCommandLine = false;
    ctx.scan.lineStartCommentState = ctx.scan.commentState;
    if (AnalysisScanWanted(options) && !ctx.dialect.modern) ScanHeadings(ctx);
    if (ctx.modelNotes.gathering) NoteClassicLine(ctx);
    ClassifyLine(ctx);
    if (ctx.dialect.watchForObjectPascal) WatchForObjectPascal(ctx);
    const bool listed = options.numberLines || !ctx.structure.dotCommandLine;
    if (listed && writes) WritePageHeading(ctx);
    if (page.pageNumber > options.endingPage) return LoopEnd::kStopped;

    if (options.startingPage <= page.pageNumber && page.pageNumber <= options.endingPage) {
      if (listed && !page.outputPaused && writes) {
        if (ctx.dialect.modern) {
          WriteModernSourceLine(ctx);
        } else {
          WriteSourceListingLine(ctx);
        }
      }
    } else if (writes && ctx.platform.keyboard.KeyReady()) {
      WaitForKey(ctx);
      if (PausePrompt(ctx)) return LoopEnd::kQuit;
    }
    if (ctx.end.ended) return LoopEnd::kQuit;

    if (ctx.dialect.modern) {
      CheckModernIncludeDirectives(ctx);
      if (ctx.end.ended) return LoopEnd::kQuit;
    } else if (MayHoldIncludeDirective(reader.currentLine)) {
      CheckIncludeDirective(ctx, reader.currentLine);
      if (ctx.end.ended) return LoopEnd::kQuit;
    }
    reader.globalLineNumber = static_cast<std::int16_t>(reader.globalLineNumber + 1);
    if (listed) page.pageLine = static_cast<std::int16_t>(page.pageLine + 1);
    if (reader.includeActive) {
      reader.includeLineNumber = static_cast<std::int16_t>(reader.includeLineNumber + 1);
    }
    CloseScopes(ctx);
    if (PageIsFull(ctx, 75) || ctx.structure.pageBreakRequested) {
      StartNewPage(ctx, PageForm::kListing);
    }
    ShowProgress(ctx, Progress::kLine);
    if (SinkError(ctx) != 0) return LoopEnd::kFailed;
  }
  // A read that fails where a line would start looks like the end of the file.
  if (SourceReadError(reader) != 0) return ReadFailed(ctx);
  return LoopEnd::kEndOfFile;
}

void FillModernModel(RunContext& ctx) {
  if (!ModernFirstPassWanted(ctx)) return;
  MemoryDevices quiet;
  const std::unique_ptr<RunContext> first = FirstPassContext(ctx, quiet);
  int error = 0;
  first->reader.mainFile = OpenSourceFile(ctx.platform.files, ctx.options.sourceFileName, &error);
  if (!first->reader.mainFile) return;
  // The pass starts where the listing of the file will: on its page and line.
  first->page.pageNumber = ctx.page.pageNumber;
  first->page.pageLine = ctx.page.pageLine;
  first->reader.globalLineNumber = ctx.reader.globalLineNumber;
  ListLines(*first);
  TakeFirstPass(ctx, *first);
}

// Closing steps 5 to 10: the variable report, the last page feed, the end codes.
int FinishListing(RunContext& ctx, bool fromStepFive) {
  ListingOptions& options = ctx.options;
  PageState& page = ctx.page;
  if (fromStepFive) {
    PrintVariableIndex(ctx);
    if (ctx.options.listToScreen && ctx.interactive && ctx.screenListingSeen) {
      WriteToSink(ctx, " \r\n    Press any Key to continue\r\n");
      if (page.sink) page.sink->Flush();
      WaitForKey(ctx);
    }
    WritePageFeed(ctx);
    page.pageLine = 1;
    page.pageNumber = static_cast<std::int16_t>(page.pageNumber + 1);
    ctx.structure.pageBreakRequested = false;
  }
  if (page.pageNumber <= options.endingPage && !options.listToScreen && !page.outputPaused) {
    MarkListing(ctx, MarkKind::kCodes);
    WriteToSink(ctx, ctx.codes.endCodes);
  }
  // Only a run that ends here puts a new disk file in place of the old one.
  if (ctx.end.ended) return EndedRun(ctx);
  const int error = page.sink ? page.sink->Commit() : 0;
  if (error != 0) return SinkFailure(ctx, error);
  // The menu's listing to disk says where it went, once the terminal is back.
  if (ctx.interactive && options.listToDisk && !options.listToScreen &&
      options.diskFileName != kStandardOutputName) {
    ctx.platform.devices.ErrorLine("corvex: listed " + options.sourceFileName + " to " +
                                   options.diskFileName);
  }

  ClearScreenForTheShell(ctx.platform.screen);
  return 0;
}

int RefuseOutputFile(RunContext& ctx, const std::string& name, const std::string& why) {
  ctx.platform.devices.ErrorLine("corvex: " + name + ": " + why + "; not replaced");
  return RuntimeError(ctx, io_error::kAccessDenied);
}

int RefuseDiskFile(RunContext& ctx, const std::string& why) {
  return RefuseOutputFile(ctx, ctx.options.diskFileName, why);
}

int Startup(RunContext& ctx) {
  BuildWordDelimiters(ctx.scan);
  ctx.options.variableIndex = false;
  PrinterCodes& codes = ctx.codes;
  codes.barTop = 0xDA;
  codes.barBottom = 0xC0;
  codes.barHorizontal = 0xC4;
  codes.barVertical = 0xB3;
  ctx.declarations.scopeDepth = 0;
  ctx.declarations.declarationCount = 0;
  FillReservedWords(ctx.reserved);
  ctx.stamps.dateStamp = ReadDateStamp(ctx);
  ctx.stamps.timeStamp = ReadTimeStamp(ctx);
  ctx.stamps.dateStamp = ReadDateStamp(ctx);
  codes.marginText = StringOfChar(' ', codes.leftMargin);
  ctx.options.flowLevelLimit = 99;
  if (const int error = LoadPrinterDefinition(ctx); error != 0) return error;
  ApplyCommandLineOptions(ctx.commandLine, ctx.options);
  ctx.modelWanted = ctx.modelWanted || ModelOutputsWanted(ctx);
  TakeIncludeSearchPath(ctx);
  ChoosePrintFormat(ctx);
  ChooseDialect(ctx);
  if (ctx.dialect.modern) {
    FillModernReservedWords(ctx.reserved);
    ctx.declarations.nameLimit = std::string::npos;  // names kept whole
    ctx.platform.devices.ListingIsUtf8();
  }
  return 0;
}

namespace {

// Opens the file to list. Returns 0, or the status that ends the run after its
// message; a sink already open is closed.
int OpenMainFile(RunContext& ctx) {
  int error = 0;
  ctx.reader.mainFile = OpenSourceFile(ctx.platform.files, ctx.options.sourceFileName, &error);
  if (ctx.reader.mainFile) return 0;
  ReportNotFound(ctx, error);
  if (ctx.page.sink) {
    const int closeError = ctx.page.sink->Close();
    if (closeError != 0) return SinkFailure(ctx, closeError);
  }
  return kExitNotFound;
}

// The listing after the command line: start-up, menu, one listing with its reports,
// closing.
int RunSteps(RunContext& ctx) {
  if (const int error = Startup(ctx); error != 0) return RuntimeError(ctx, error);
  if (book::IsBookRun(ctx.commandLine)) return book::RunBook(ctx);

  if (ctx.interactive) {
    MainMenu(ctx);
    if (ctx.end.ended) return ctx.end.exitCode;
  } else {
    ApplyCommandLineName(ctx, kBatchNameCut);
    ctx.ui.menuCommand = 'P';
  }
  ListingOptions& options = ctx.options;
  if (ctx.ui.menuCommand == 'Q') {
    ClearScreenForTheShell(ctx.platform.screen);
    return 0;
  }
  ctx.ui.helpContext = kNoHelp;

  // A printer is sent nothing for a source that cannot be read.
  if (!options.listToScreen && !options.listToDisk && !options.sourceFileName.empty()) {
    if (const int status = OpenMainFile(ctx); status != 0) return status;
  }
  if (const int error = OpenSink(ctx); error != 0) return error;
  if (options.sourceFileName.empty()) return FinishListing(ctx, true);
  if (!options.listToScreen) SendPrinterSetUp(ctx);
  ScreenModel& screen = ctx.platform.screen;
  if (!options.listToScreen) {
    screen.GotoXY(1, 24);
    screen.Write(" Press any key to stop printer");
  }
  screen.ClearToEndOfLine();

  if (!ctx.reader.mainFile) {
    if (const int status = OpenMainFile(ctx); status != 0) return status;
  }
  PrepareClassicModel(ctx);
  ctx.page.pageNumber = 1;
  ctx.page.pageLine = 1;
  ctx.reader.globalLineNumber = 1;
  FillModernModel(ctx);
  TakeFileLinkTargets(ctx);
  if (ctx.dialect.modern) SizeModernLineNumbers(ctx);
  ShowProgress(ctx, Progress::kPage);

  switch (ListLines(ctx)) {
    case LoopEnd::kFailed:
      return SinkFailure(ctx, SinkError(ctx));
    case LoopEnd::kQuit:
      if (ctx.end.ended) return EndedRun(ctx);
      return FinishListing(ctx, false);
    case LoopEnd::kStopped:
      CloseSource(ctx);
      return FinishListing(ctx, ctx.page.pageNumber <= options.endingPage && !ctx.page.outputPaused);
    case LoopEnd::kEndOfFile:
      break;
  }
  KeepModernModel(ctx);

  options.hiliteReserved = false;
  options.reservedUpperCase = false;
  ctx.structure.level = 0;
  AddClassicModel(ctx);
  if (ctx.procedures.procedureCount > 0 && FlowDiagramAsked(ctx)) PrintFlowDiagram(ctx);
  if (ctx.end.ended) return EndedRun(ctx);
  MarkCallGraphPages(ctx);
  if (ctx.dialect.modern) {
    if (options.procedureCrossIndex && ModernCrossReferenceHasRows(ctx)) PrintModernCrossReference(ctx);
  } else if (ctx.procedures.procedureCount > 0 && options.procedureCrossIndex) {
    PrintCrossReference(ctx);
  }
  if (ctx.end.ended) return EndedRun(ctx);
  if (PrintCallOutputs(ctx) != 0 || ctx.end.ended) return EndedRun(ctx);
  if (SinkError(ctx) != 0) return SinkFailure(ctx, SinkError(ctx));
  CloseSource(ctx);
  if (const int status = FinishListing(ctx, ctx.page.pageNumber <= options.endingPage && !ctx.page.outputPaused);
      status != 0) {
    return status;
  }
  return WriteModelOutputs(ctx);
}

// Gives back the memory of the tables, then hands what was listed to a device (a disk
// file begun is dropped) and ends with the heap overflow error.
int HeapOverflow(RunContext& ctx) {
  char reason[96] = "corvex: ";
  OutOfMemoryReason(reason + 8, sizeof reason - 8);  // before the tables give memory back
  std::vector<DeclarationRecord>().swap(ctx.declarations.records);
  std::vector<NameRecords>().swap(ctx.declarations.byName);
  std::vector<UsageNode>().swap(ctx.usages.nodes);
  std::vector<UsedName>().swap(ctx.usages.usedNames);
  std::vector<FlowRecord>().swap(ctx.procedures.flowRecords);
  try {
    if (ctx.page.sink) ctx.page.sink->Close();
  } catch (const std::bad_alloc&) {
    ctx.page.sink->Abandon();  // a form that needs memory to finish what it holds
  }
  bool told = false;
  try {
    ctx.platform.devices.ErrorLine(reason);
    told = true;
    return RuntimeError(ctx, kHeapOverflow);
  } catch (const std::bad_alloc&) {
    // Not even the message found memory: it is written as it stands.
    static constexpr char kText[] = "Runtime error 203\n";
    if (!told) {
      WriteAll(STDERR_FILENO, reason);
      WriteAll(STDERR_FILENO, "\n");
    }
    WriteAll(STDERR_FILENO, std::string_view(kText, sizeof kText - 1));
    return kHeapOverflow;
  }
}

}  // namespace

int RunListing(RunContext& ctx) {
  try {
    return RunSteps(ctx);
  } catch (const std::bad_alloc&) {
    return HeapOverflow(ctx);
  }
}

}  // namespace corvex
