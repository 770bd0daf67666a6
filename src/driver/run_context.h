#pragma once

#include "analysis/dialect.h"
#include "analysis/line_classifier.h"
#include "modern/analysis.h"
#include "analysis/procedure_headings.h"
#include "analysis/reserved_words.h"
#include "analysis/word_scan.h"
#include "driver/command_line.h"
#include "driver/date_time.h"
#include "driver/options.h"
#include "driver/source_reader.h"
#include "model/classic_model.h"
#include "model/program_model.h"
#include "output/line_output.h"
#include "output/listing_facts.h"
#include "platform/platform.h"
#include "ui/ui_state.h"
#include "xref/declarations.h"
#include "xref/flow_diagram.h"
#include "xref/table_memory.h"
#include "xref/usages.h"
#include "xref/variable_index.h"

namespace corvex {

namespace book {
struct OutsideCalls;
struct Chapter;
}

// How a run ends when it does not run to its last step.
struct RunEnd {
  bool ended = false;
  int exitCode = 0;
};

// Everything one run holds: the machine's services and the state of every piece,
// each record owned by the piece named in its header. Every run, and every test,
// builds a fresh one.
struct RunContext {
  explicit RunContext(Platform services) : platform(services) {}

  Platform platform;
  CommandLine commandLine;
  bool interactive = false;
  // False when nothing shows or reads the screen model while the run lasts, as in a
  // batch run: the progress and table figures are then not written to it.
  bool screenShown = true;
  // False when the screen listing of an interactive run goes to a redirected standard
  // output: nobody reads it on the terminal, so nothing waits for a key after it.
  bool screenListingSeen = true;

  DialectState dialect;
  ListingOptions options;
  PrinterCodes codes;
  Stamps stamps;
  ReaderState reader;
  ScanState scan;
  ReservedWordTable reserved;
  StructureState structure;
  ModernState modern;  // the modern dialect's analysis
  // A book's routines in the other files, for the calls a file makes into its units
  // (src/book/); none for a single file.
  book::OutsideCalls* outsideCalls = nullptr;
  // A book's files with their first pages and routines, for an outline by file.
  const std::vector<book::Chapter>* bookChapters = nullptr;
  ProcedureTables procedures;
  DeclarationTable declarations;
  UsageList usages;
  TableRoom tableRoom;  // the records the tables take before their bytes are counted again
  FlowPath flow;
  VariableIndexState variableIndexState;
  PageState page;
  ListingFacts facts;  // gathered only for a form that links its text
  // What the run found of the program (src/model/): filled by the dialect's analysis
  // only when an output that reads it is asked for (modelWanted); the classic printer
  // stream never reads it.
  bool modelWanted = false;
  model::ProgramModel model;
  ClassicModelNotes modelNotes;  // the classic analysis's places, for the model
  UiState ui;
  RunEnd end;
};

// Ends the run with an exit code; the run stops at its next check.
inline void EndRun(RunContext& ctx, int exitCode) {
  if (ctx.end.ended) return;
  ctx.end.ended = true;
  ctx.end.exitCode = exitCode;
}

}  // namespace corvex
