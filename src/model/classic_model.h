#pragma once

// The program model of a classic run, filled from the tables the classic analysis
// leaves: the procedure table (routines), the flow chains (calls, with the routine whose
// body makes each), the declaration table and the usage list. What the tables do not
// keep, the places of their records in the files of the run, is noted line by line
// while the source is read, only when an output that reads the model was asked for.
//
// Rules the tables leave to this filler:
// - A heading that carries FORWARD and the next heading of the same name are one
//   routine: the first is its prototype, the second its body. Two headings of one name
//   without FORWARD are two routines (nested routines of two others, say).
// - The name of a routine on the heading of its body (after FORWARD) is no call, nor
//   is the assignment of a function's result (its name in its body before ":=").
// - A call stands in the body of the innermost routine open on its line; on a heading
//   line, what stands before the heading belongs to the routine around it, what stands
//   after it to the new one. Calls outside every routine are the main block's.
// - Where one name is shared by several routines, a call of it is a call of the one
//   registered last.
// - The declarations and uses are those the run records, for the variable index
//   (--variables). The analysis cannot tell a constant from a variable: declarations
//   are variables, except the names declared on their routine's heading line, which
//   are parameters.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/routine_names.h"
#include "model/program_model.h"

namespace corvex {

struct RunContext;
struct ListingOptions;

struct ClassicModelNotes {
  bool gathering = false;
  // The flow diagram as asked for: the analysis takes the flow records for the model
  // whether or not the diagram is printed.
  bool flowDiagramAsked = false;

  // Each listed line (by the run's own count from 0): its file, its line there and the
  // page it was listed on.
  struct LinePlace {
    model::FileId file = 0;
    std::uint32_t line = 0;
    std::int16_t page = 0;
  };
  std::vector<LinePlace> lines;
  // The files the lines came from: the listed file first, then the include files in
  // the order they were met.
  std::vector<std::string> filePaths;
  std::vector<model::FileId> includedFrom;
  model::FileId mainFile = 0;  // the main file being read (a book lists several)

  // What the heading of each registered entry showed.
  struct EntryNote {
    bool noted = false;
    std::uint32_t line = 0;        // the heading line, by the run's count
    std::int16_t outer = 0;        // the entry of the routine around it, 0 for none
    bool function = false;
    bool forward = false;
    bool external = false;
    std::string spelling;          // the name as written
    std::string signature;         // the text after the name, to the heading's ';'
    std::uint32_t endLine = 0;     // the body's last line, by the run's count
  };
  std::vector<EntryNote> entries;  // by entry number, kMaxProcedures + 1 of them once started

  // A call found: its callee's entry, the caller's entry (0: a main block) and its line.
  struct CallNote {
    std::int16_t callee = 0;
    std::int16_t caller = 0;
    std::uint32_t line = 0;
  };
  std::vector<CallNote> calls;

  // Scan state from line to line.
  std::size_t notedRecords = 0;
  std::int16_t notedEntries = 0;
  std::vector<std::int16_t> open;  // the routines whose bodies are open, outermost first
};

// Whether the options ask for an output that reads the program model.
bool ModelWanted(const ListingOptions& options);

// Before the source is read: a run that wants the model (for the outputs here, or
// any other that set modelWanted) says so, and in a classic run the analysis is made
// to keep the flow records and the scopes, and the notes are started.
void PrepareClassicModel(RunContext& ctx);

// After the heading scan of the line being read: notes its place and what the scan
// found on it.
void NoteClassicLine(RunContext& ctx);

// The model of the listed file, from the tables and the notes. Call it after the pass
// and before the reports, which reorder the procedure table.
model::FileModel ClassicFileModel(const RunContext& ctx);

// Adds the classic run's file to ctx.model.
void AddClassicModel(RunContext& ctx);

}  // namespace corvex
