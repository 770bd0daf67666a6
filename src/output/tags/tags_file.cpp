#include "output/tags/tags_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/byte_io.h"

namespace corvex {
namespace {

using model::Place;
using model::ProgramModel;

// A tag line is written as name, file, address and fields; the lines are sorted by
// their bytes, which is what a reader's binary search over a sorted file expects.
class TagLines {
 public:
  explicit TagLines(std::vector<std::string> paths) : paths_(std::move(paths)) {}

  void Add(std::string_view name, const Place& place, std::string_view kind, std::string_view scope,
           std::string_view signature, std::uint32_t endLine) {
    if (name.empty() || !place.Known() || place.file >= paths_.size()) return;
    std::string line;
    line.reserve(name.size() + paths_[place.file].size() + kind.size() + scope.size() + signature.size() + 48);
    AppendClean(line, name);
    line += '\t';
    line += paths_[place.file];
    line += '\t';
    AppendNumber(line, place.line);
    line += ";\"\tkind:";
    line += kind;
    line += "\tline:";
    AppendNumber(line, place.line);
    line += "\tlanguage:Pascal";
    if (!scope.empty()) {
      line += "\tscope:";
      AppendClean(line, scope);
    }
    if (!signature.empty()) {
      line += "\tsignature:";
      AppendClean(line, signature);
    }
    if (endLine >= place.line && endLine != 0) {
      line += "\tend:";
      AppendNumber(line, endLine);
    }
    lines_.push_back(std::move(line));
  }

  // The sorted lines, each with its line end, after the file's description.
  void WriteTo(ByteSink& out, const TagsSettings& settings) {
    std::sort(lines_.begin(), lines_.end());
    lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
    out.Write("!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n");
    out.Write("!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n");
    out.Write("!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n");
    out.Write("!_TAG_PROGRAM_NAME\tcorvex\t//\n");
    out.Write("!_TAG_PROGRAM_VERSION\t");
    out.Write(settings.version);
    out.Write("\t//\n");
    for (const std::string& line : lines_) {
      out.Write(line);
      out.Put('\n');
    }
  }

 private:
  // Tabs and line ends would end a field: they become blanks.
  static void AppendClean(std::string& line, std::string_view text) {
    for (char c : text) line += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  }
  static void AppendNumber(std::string& line, std::uint32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end);
  }

  std::vector<std::string> paths_;
  std::vector<std::string> lines_;
};

std::string_view LastPart(std::string_view qualified) {
  // An operator's name may be a '.'-free symbol such as "+"; a qualified name's last
  // part follows its last '.'.
  const std::size_t dot = qualified.rfind('.');
  return dot == std::string_view::npos || dot + 1 == qualified.size() ? qualified : qualified.substr(dot + 1);
}

std::string_view ScopeKindOfRoutine(const model::Routine& routine) {
  return routine.kind == model::RoutineKind::kFunction ? "function" : "procedure";
}

// "class:TFPList", "procedure:Outer": the scope field of a member of a type or of a
// routine nested in another; empty for a name at the level of its file.
std::string ScopeOf(const ProgramModel& program, model::TypeId owner, model::RoutineId outer) {
  if (owner != model::kNone && owner < program.types.size()) {
    const model::TypeDecl& type = program.types[owner];
    return std::string(TypeTagKind(type.kind)) + ":" + type.spelling;
  }
  if (outer != model::kNone && outer < program.routines.size()) {
    const model::Routine& routine = program.routines[outer];
    return std::string(ScopeKindOfRoutine(routine)) + ":" + routine.spelling;
  }
  return {};
}

std::string_view DeclarationTagKind(model::DeclarationKind kind) {
  switch (kind) {
    case model::DeclarationKind::kConstant: return "constant";
    case model::DeclarationKind::kVariable: return "variable";
    case model::DeclarationKind::kField: return "field";
    case model::DeclarationKind::kProperty: return "property";
    case model::DeclarationKind::kType: return "type";
    default: return {};
  }
}

// The lines that hold a type with a body of its own (a class, record, object, interface
// or helper), by file and line: a type declaration there is tagged from the model's
// types, any other (an alias, an enumeration, a set) as a type of its own.
std::unordered_set<std::uint64_t> TypeBodyLines(const ProgramModel& program) {
  std::unordered_set<std::uint64_t> lines;
  for (const model::TypeDecl& type : program.types) {
    lines.insert(std::uint64_t{type.place.file} << 32 | type.place.line);
  }
  return lines;
}

}  // namespace

std::string_view RoutineTagKind(const model::Routine& routine) {
  switch (routine.kind) {
    case model::RoutineKind::kConstructor: return "constructor";
    case model::RoutineKind::kDestructor: return "destructor";
    case model::RoutineKind::kOperator: return "operator";
    case model::RoutineKind::kFunction: return routine.owner != model::kNone ? "method" : "function";
    case model::RoutineKind::kProcedure: return routine.owner != model::kNone ? "method" : "procedure";
  }
  return "procedure";
}

std::string_view TypeTagKind(model::TypeKind kind) {
  switch (kind) {
    case model::TypeKind::kClass: return "class";
    case model::TypeKind::kRecord: return "record";
    case model::TypeKind::kObject: return "object";
    case model::TypeKind::kInterface: return "interface";
    case model::TypeKind::kHelper: return "helper";
    case model::TypeKind::kOther: return "type";
  }
  return "type";
}

std::string RelativePath(std::string_view path, std::string_view base, std::string_view working) {
  if (base.empty() || path.empty() || path == "-") return std::string(path);
  std::filesystem::path full(path);
  if (full.is_relative() && !working.empty()) full = std::filesystem::path(working) / full;
  const std::filesystem::path relative =
      full.lexically_normal().lexically_relative(std::filesystem::path(base).lexically_normal());
  return relative.empty() ? std::string(path) : relative.generic_string();
}

void WriteTags(const ProgramModel& program, const TagsSettings& settings, ByteSink& out) {
  std::vector<std::string> paths;
  paths.reserve(program.files.size());
  for (const model::SourceFile& file : program.files) paths.push_back(RelativePath(file.path, settings.relativeTo, settings.workingFolder));
  TagLines tags(std::move(paths));

  for (std::size_t id = 0; id < program.files.size(); ++id) {
    const model::SourceFile& file = program.files[id];
    if (file.unitSpelling.empty()) continue;
    const std::string_view kind = file.kind == model::FileKind::kUnit ? "unit" : "program";
    tags.Add(file.unitSpelling, Place{static_cast<model::FileId>(id), 1, 1}, kind, {}, {}, file.lineCount);
  }
  for (const model::TypeDecl& type : program.types) {
    const std::string scope = ScopeOf(program, type.outer, model::kNone);
    const std::string_view kind = TypeTagKind(type.kind);
    tags.Add(type.spelling, type.place, kind, scope, {}, type.endLine);
    if (!scope.empty()) tags.Add(LastPart(type.spelling), type.place, kind, scope, {}, type.endLine);
  }
  for (const model::Routine& routine : program.routines) {
    const model::Place& place = routine.Target();
    const std::uint32_t endLine = routine.body.Known() ? routine.endLine : 0;
    const std::string scope = ScopeOf(program, routine.owner, routine.outer);
    const std::string_view kind = RoutineTagKind(routine);
    tags.Add(routine.spelling, place, kind, scope, routine.signature, endLine);
    if (!scope.empty()) tags.Add(LastPart(routine.spelling), place, kind, scope, routine.signature, endLine);
  }
  const std::unordered_set<std::uint64_t> typeBodies = TypeBodyLines(program);
  for (const model::Declaration& declaration : program.declarations) {
    const std::string_view kind = DeclarationTagKind(declaration.kind);
    // Parameters, labels and the locals of a routine are no names an editor jumps to
    // from elsewhere; a type with a body of its own is tagged from the model's types.
    if (kind.empty() || declaration.routine != model::kNone) continue;
    if (declaration.kind == model::DeclarationKind::kType &&
        typeBodies.count(std::uint64_t{declaration.place.file} << 32 | declaration.place.line) != 0) {
      continue;
    }
    const std::string scope = ScopeOf(program, declaration.owner, model::kNone);
    if (!scope.empty()) {
      const model::TypeDecl& owner = program.types[declaration.owner];
      tags.Add(owner.spelling + "." + declaration.spelling, declaration.place, kind, scope, {}, 0);
    }
    tags.Add(declaration.spelling, declaration.place, kind, scope, {}, 0);
  }
  tags.WriteTo(out, settings);
}

}  // namespace corvex
