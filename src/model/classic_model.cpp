// The program model of a classic run (see classic_model.h).
#include "model/classic_model.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "driver/run_context.h"
#include "text/upper_case.h"

namespace corvex {
namespace {

using model::FileId;
using model::kNone;
using model::RoutineId;

int EntryOfCode(std::int16_t code) { return std::abs(static_cast<int>(code)) % kFlowLevelFactor; }

// The file of an include line, noted when first met.
FileId IncludeFile(ClassicModelNotes& notes, const std::string& path) {
  for (std::size_t i = notes.filePaths.size(); i-- > 1;) {
    if (notes.filePaths[i] == path) return static_cast<FileId>(i);
  }
  notes.filePaths.push_back(path);
  notes.includedFrom.push_back(notes.lines.empty() ? 0 : notes.lines.back().file);
  return static_cast<FileId>(notes.filePaths.size() - 1);
}

// The innermost open routine that has an entry, or 0 (the main block).
std::int16_t InnermostOpen(const std::vector<std::int16_t>& open) {
  for (std::size_t i = open.size(); i-- > 0;) {
    if (open[i] != 0) return open[i];
  }
  return 0;
}

bool SameLetters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// The name of the heading as written and the text after it up to the heading's ';'
// (or the end of the line), leaving out a page reference put in after the name.
void NoteHeadingText(const RunContext& ctx, int keywordColumn, ClassicModelNotes::EntryNote& note,
                     const std::string& upperName) {
  const std::string& line = ctx.reader.currentLine;
  std::size_t at = keywordColumn > 0 ? static_cast<std::size_t>(keywordColumn - 1) : 0;
  while (at < line.size() && line[at] != ' ') ++at;
  while (at < line.size() && line[at] == ' ') ++at;
  const std::string_view written = std::string_view(line).substr(std::min(at, line.size()), upperName.size());
  note.spelling = SameLetters(written, upperName) ? std::string(written) : upperName;
  std::size_t rest = std::min(at + upperName.size(), line.size());
  const std::string& on = ctx.codes.underlineOn;
  if (!on.empty() && line.compare(rest, on.size(), on) == 0) {
    const std::size_t close = line.find('}', rest);
    if (close != std::string::npos) rest = std::min(close + 1 + ctx.codes.underlineOff.size(), line.size());
  }
  int depth = 0;
  std::size_t end = rest;
  for (; end < line.size(); ++end) {
    const char c = line[end];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ';' && depth <= 0) break;
    if (c == '\r' || c == '\n') break;
  }
  std::string signature = line.substr(rest, end - rest);
  while (!signature.empty() && signature.front() == ' ') signature.erase(signature.begin());
  while (!signature.empty() && signature.back() == ' ') signature.pop_back();
  note.signature = std::move(signature);
}

// How many times the line assigns to the function named `upperName`: the name as a
// whole word in program text, followed by blanks and ":=". The classic scan takes each
// of them as a call of the function by itself.
int ResultAssignments(const RunContext& ctx, const std::string& upperName) {
  if (upperName.empty()) return 0;
  const std::string upper = UpperCase(ctx.reader.currentLine);
  const std::string& mask = ctx.scan.lineMask;
  const auto identifier = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  int count = 0;
  for (std::size_t at = upper.find(upperName); at != std::string::npos; at = upper.find(upperName, at + 1)) {
    const std::size_t end = at + upperName.size();
    if ((at > 0 && identifier(upper[at - 1])) || (end < upper.size() && identifier(upper[end]))) continue;
    if (at < mask.size() && mask[at] != '0') continue;
    std::size_t next = end;
    const std::string& on = ctx.codes.underlineOn;  // a page reference put in after the name
    if (!on.empty() && upper.compare(next, on.size(), on) == 0) {
      const std::size_t close = upper.find('}', next);
      if (close != std::string::npos) next = close + 1 + ctx.codes.underlineOff.size();
    }
    while (next < upper.size() && (upper[next] == ' ' || upper[next] == '\t')) ++next;
    if (upper.compare(next, 2, ":=") == 0) ++count;
  }
  return count;
}

}  // namespace

bool ModelWanted(const ListingOptions& options) {
  return options.callersReport || options.unusedReport || !options.callGraphFile.empty();
}

void PrepareClassicModel(RunContext& ctx) {
  if (!ModelWanted(ctx.options) && !ctx.modelWanted) return;
  ctx.modelWanted = true;
  if (ctx.dialect.modern) return;
  ClassicModelNotes& notes = ctx.modelNotes;
  notes.gathering = true;
  notes.flowDiagramAsked = ctx.options.showProgramFlow;
  ctx.options.showProgramFlow = true;
  notes.entries.assign(kMaxProcedures + 1, {});
  notes.filePaths = {ctx.options.sourceFileName};
  notes.includedFrom = {kNone};
}

void NoteClassicLine(RunContext& ctx) {
  ClassicModelNotes& notes = ctx.modelNotes;
  const ReaderState& reader = ctx.reader;
  const ProcedureTables& tables = ctx.procedures;
  // A book's files are listed one after another, each as a main file.
  if (!reader.includeActive && reader.mainLinesRead == 1 &&
      notes.filePaths[notes.mainFile] != ctx.options.sourceFileName) {
    notes.mainFile = static_cast<model::FileId>(notes.filePaths.size());
    notes.filePaths.push_back(ctx.options.sourceFileName);
    notes.includedFrom.push_back(kNone);
  }
  ClassicModelNotes::LinePlace place{notes.mainFile, static_cast<std::uint32_t>(reader.mainLinesRead),
                                     ctx.page.pageNumber};
  if (reader.includeActive) {
    place.file = IncludeFile(notes, reader.includeFilePath);
    place.line = static_cast<std::uint32_t>(reader.includeLinesRead);
  }
  const auto lineIndex = static_cast<std::uint32_t>(notes.lines.size());
  notes.lines.push_back(place);

  // The bodies the last line closed.
  const std::size_t depth = ctx.declarations.scopeDepth;
  while (notes.open.size() > depth) {
    if (notes.open.back() != 0) notes.entries[notes.open.back()].endLine = lineIndex - 1;
    notes.open.pop_back();
  }
  notes.open.resize(depth, 0);

  const std::int16_t newEntry = tables.procedureCount > notes.notedEntries ? tables.procedureCount : 0;
  const std::int16_t outer = InnermostOpen(notes.open);
  bool headingSeen = false;
  int assignments = -1;  // counted when a function's body is first found calling it
  for (std::size_t r = notes.notedRecords; r < tables.flowRecords.size(); ++r) {
    const int entry = EntryOfCode(tables.flowRecords[r].code);
    if (newEntry != 0 && entry == newEntry && !headingSeen) {
      headingSeen = true;  // the heading's own record: what follows is the new body's
      continue;
    }
    const std::int16_t caller = headingSeen ? newEntry : outer;
    if (entry == caller && notes.entries[static_cast<std::size_t>(entry)].function) {
      // The assignment of the function's result is no call of it.
      if (assignments < 0) assignments = ResultAssignments(ctx, tables.entries[static_cast<std::size_t>(entry)].name);
      if (assignments > 0) {
        --assignments;
        continue;
      }
    }
    notes.calls.push_back({static_cast<std::int16_t>(entry), caller, lineIndex});
  }
  notes.notedRecords = tables.flowRecords.size();
  notes.notedEntries = tables.procedureCount;

  if (newEntry != 0 && newEntry <= kMaxProcedures) {
    ClassicModelNotes::EntryNote& note = notes.entries[newEntry];
    const KeywordColumns& keywords = LineKeywords(ctx.scan, reader.currentLine);
    note.noted = true;
    note.line = lineIndex;
    note.outer = outer;
    note.function = keywords.Has(kFunction);
    note.forward = keywords.Has(kForward);
    note.external = keywords.Has(kExternal);
    const int column = note.function ? keywords.column[kFunction] : keywords.column[kProcedure];
    NoteHeadingText(ctx, column, note, tables.entries[newEntry].name);
  }
  // The classifier opens the scope of a heading, registered or not, while the stack has room.
  if ((newEntry != 0 || tables.headingDropped) && depth < static_cast<std::size_t>(kMaxScopes)) {
    notes.open.push_back(newEntry);
  }
}

model::FileModel ClassicFileModel(const RunContext& ctx) {
  const ClassicModelNotes& notes = ctx.modelNotes;
  const ProcedureTables& tables = ctx.procedures;
  model::FileModel m;

  // The files, with their line counts and first pages.
  for (std::size_t i = 0; i < notes.filePaths.size(); ++i) {
    model::SourceFile file;
    file.path = notes.filePaths[i];
    file.kind = notes.includedFrom[i] != kNone ? model::FileKind::kInclude
                : i == 0                          ? model::FileKind::kProgram
                                                  : model::FileKind::kUnit;
    file.includedFrom = notes.includedFrom[i];
    m.files.push_back(std::move(file));
  }
  if (m.files.empty()) m.files.emplace_back();
  for (const ClassicModelNotes::LinePlace& line : notes.lines) {
    model::SourceFile& file = m.files[line.file];
    if (file.firstPage == 0) file.firstPage = line.page;
    file.lineCount = std::max(file.lineCount, line.line);
  }
  const auto placeOf = [&](std::uint32_t lineIndex) {
    if (lineIndex >= notes.lines.size()) return model::Place{};
    const ClassicModelNotes::LinePlace& line = notes.lines[lineIndex];
    return model::Place{line.file, line.line, 0};
  };
  const auto pageOf = [&](std::uint32_t lineIndex) -> model::Page {
    return lineIndex < notes.lines.size() ? notes.lines[lineIndex].page : 0;
  };

  // The routines: a FORWARD heading and the next heading of its name are one.
  const int count = std::clamp<int>(tables.procedureCount, 0, kMaxProcedures);
  std::vector<RoutineId> routineOf(static_cast<std::size_t>(count) + 1, kNone);
  std::vector<std::int16_t> bodyEntry;  // by routine: the entry of its body, or 0
  std::unordered_map<std::string, RoutineId> awaitingBody;
  for (int k = 1; k <= count; ++k) {
    const ProcedureEntry& entry = tables.entries[k];
    const ClassicModelNotes::EntryNote& note = notes.entries[k];
    if (entry.name.empty() || !note.noted) continue;
    RoutineId id = kNone;
    if (const auto waiting = awaitingBody.find(entry.name); waiting != awaitingBody.end()) {
      id = waiting->second;
      awaitingBody.erase(waiting);
    } else {
      id = static_cast<RoutineId>(m.routines.size());
      model::Routine routine;
      routine.spelling = note.spelling;
      routine.key = entry.name;
      routine.signature = note.signature;
      routine.kind = note.function ? model::RoutineKind::kFunction : model::RoutineKind::kProcedure;
      routine.outer = note.outer != 0 ? routineOf[static_cast<std::size_t>(note.outer)] : kNone;
      m.routines.push_back(std::move(routine));
      bodyEntry.push_back(0);
    }
    routineOf[static_cast<std::size_t>(k)] = id;
    model::Routine& routine = m.routines[id];
    if (note.forward || note.external) {
      routine.prototype = placeOf(note.line);
      routine.prototypePage = pageOf(note.line);
      routine.isExternal = note.external;
      if (note.forward && !note.external) awaitingBody[entry.name] = id;
    } else {
      routine.body = placeOf(note.line);
      routine.bodyPage = pageOf(note.line);
      routine.spelling = note.spelling;
      if (!note.signature.empty()) routine.signature = note.signature;
      const std::uint32_t end = note.endLine != 0 ? note.endLine
                                                  : static_cast<std::uint32_t>(notes.lines.size() - 1);
      const model::Place last = placeOf(end);
      routine.endLine = last.file == routine.body.file ? last.line : routine.body.line;
      bodyEntry[id] = static_cast<std::int16_t>(k);
    }
  }

  // The calls, line by line: of several calls of one name on a line, those of the
  // entry registered last; the name on the heading of a body is none.
  const auto routineOfEntry = [&](std::int16_t entry) {
    return entry >= 1 && entry <= count ? routineOf[static_cast<std::size_t>(entry)] : kNone;
  };
  for (std::size_t from = 0; from < notes.calls.size();) {
    std::size_t to = from;
    while (to < notes.calls.size() && notes.calls[to].line == notes.calls[from].line) ++to;
    for (std::size_t i = from; i < to; ++i) {
      const ClassicModelNotes::CallNote& call = notes.calls[i];
      const RoutineId callee = routineOfEntry(call.callee);
      if (callee == kNone) continue;
      const std::string& name = tables.entries[call.callee].name;
      bool shadowed = false;
      for (std::size_t j = from; j < to && !shadowed; ++j) {
        shadowed = notes.calls[j].callee > call.callee && tables.entries[notes.calls[j].callee].name == name;
      }
      if (shadowed) continue;
      const RoutineId caller = call.caller != 0 ? routineOfEntry(call.caller) : kNone;
      const std::int16_t body = bodyEntry[callee];
      if (body != 0 && notes.entries[body].line == call.line && caller != callee) continue;
      m.calls.push_back(model::Call{caller, callee, placeOf(call.line), pageOf(call.line)});
    }
    from = to;
  }

  // The declarations and their uses. A line number of the tables is the global line
  // number, counted from 1 in 16 bits.
  const auto lineOfGlobal = [](std::int16_t global) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(global)) - 1;
  };
  const DeclarationTable& table = ctx.declarations;
  for (const DeclarationRecord& record : table.records) {
    model::Declaration declaration;
    declaration.key = std::string(NameOf(table, record));
    declaration.spelling = declaration.key;
    const std::uint32_t line = lineOfGlobal(record.declLine);
    declaration.place = placeOf(line);
    if (record.isLocal) {
      // The routine: the last one of the owner's name whose heading comes before it.
      const std::string_view owner = OwnerOf(table, record);
      for (int k = count; k >= 1; --k) {
        const ClassicModelNotes::EntryNote& note = notes.entries[k];
        if (note.noted && note.line <= line && tables.entries[k].name == owner) {
          declaration.routine = routineOf[static_cast<std::size_t>(k)];
          if (note.line == line) declaration.kind = model::DeclarationKind::kParameter;
          break;
        }
      }
    }
    m.declarations.push_back(std::move(declaration));
  }
  for (const UsageNode& node : ctx.usages.nodes) {
    if (node.declaration < 0 || static_cast<std::size_t>(node.declaration) >= m.declarations.size()) continue;
    const std::uint32_t line = lineOfGlobal(node.line);
    m.uses.push_back(model::Use{static_cast<model::DeclarationId>(node.declaration), placeOf(line), pageOf(line)});
  }
  return m;
}

void AddClassicModel(RunContext& ctx) {
  if (!ctx.modelNotes.gathering) return;
  model::Add(ctx.model, ClassicFileModel(ctx));
}

}  // namespace corvex
