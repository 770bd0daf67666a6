#pragma once

// What a run knows of a program: its files, their routines, types, declarations, calls
// and uses, and the units each file names. One `FileModel` per listed file, filled by
// the dialect's analysis of that file; one `ProgramModel` joins the files of a run (one
// file, or the files of a book) and is what every output that names a routine, a call
// site or a declaration reads: page references, the reports, PDF, HTML, tags, JSON and
// the call graph. The classic printer stream does not read it.
//
// Places are per file, as an editor shows them: a file's own line numbers from 1, and
// columns in bytes from 1. Names are kept twice: as written at their declaration
// (`spelling`) and upper-cased (`key`), the form Pascal compares them in.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvex::model {

using FileId = std::uint32_t;
using RoutineId = std::uint32_t;
using TypeId = std::uint32_t;
using DeclarationId = std::uint32_t;
inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

struct Place {
  FileId file = kNone;      // the file the text stands in (an include file is a file)
  std::uint32_t line = 0;   // 0: no place
  std::uint32_t column = 0;
  bool Known() const { return line != 0; }
};

// Where a place was listed: the page of the listing (0 while not yet laid out).
using Page = std::int32_t;

enum class FileKind : std::uint8_t { kProgram, kUnit, kLibrary, kPackage, kInclude, kOther };

enum class UsesSection : std::uint8_t { kProgram, kInterface, kImplementation };

struct UsesEntry {
  std::string spelling;     // the unit's name as written (dotted names kept whole)
  std::string key;          // upper case
  std::string inPath;       // `uses X in 'path'`: the path as written, else empty
  UsesSection section = UsesSection::kProgram;
  Place place;
  FileId resolved = kNone;  // the listed file of that unit, when it is listed
};

struct SourceFile {
  std::string path;         // as the run names it (relative where it was given so)
  std::string unitSpelling; // the program's, unit's or library's name; empty for none
  std::string unitKey;
  FileKind kind = FileKind::kOther;
  FileId includedFrom = kNone;  // an include file: the file that names it first
  std::uint32_t lineCount = 0;
  Page firstPage = 0;
  std::vector<UsesEntry> uses;
};

enum class RoutineKind : std::uint8_t {
  kProcedure, kFunction, kConstructor, kDestructor, kOperator,
};

struct Routine {
  std::string spelling;     // qualified, as written at its body or else its prototype: "TFPList.Add"
  std::string key;          // upper case: "TFPLIST.ADD"
  std::string signature;    // the parameter list and result as written: "(Item: Pointer): Integer"
  RoutineKind kind = RoutineKind::kProcedure;
  TypeId owner = kNone;     // the class, record, object, interface or helper it belongs to
  RoutineId outer = kNone;  // the routine it is nested in
  Place prototype;          // a declaration without body: in a type, an interface, FORWARD
  Place body;               // the heading of the body
  std::uint32_t endLine = 0;  // the body's last line, in body.file
  Page prototypePage = 0;
  Page bodyPage = 0;
  bool isClassMethod = false;
  bool isExternal = false;
  bool isAbstract = false;
  bool isOverride = false;  // an override, or a message handler: called from outside
  bool isInterface = false; // declared in a unit's interface section
  bool isExported = false;  // named in a library's EXPORTS
  bool isPublished = false; // declared in a published section: named by properties and forms
  // Where a reference to the routine leads: its body where it has one, else its prototype.
  const Place& Target() const { return body.Known() ? body : prototype; }
  Page TargetPage() const { return body.Known() ? bodyPage : prototypePage; }
};

enum class TypeKind : std::uint8_t { kClass, kRecord, kObject, kInterface, kHelper, kOther };

struct TypeDecl {
  std::string spelling;     // qualified by its outer types: "TOuter.TInner"
  std::string key;
  TypeKind kind = TypeKind::kOther;
  TypeId outer = kNone;
  std::string parentKey;    // the class or type it derives from (a helper: the type it helps), upper case
  Place place;
  std::uint32_t endLine = 0;
};

enum class DeclarationKind : std::uint8_t {
  kConstant, kVariable, kParameter, kField, kProperty, kType, kLabel,
};

struct Declaration {
  std::string spelling;
  std::string key;
  DeclarationKind kind = DeclarationKind::kVariable;
  RoutineId routine = kNone; // the routine it is local to (a parameter: its routine)
  TypeId owner = kNone;      // the type it is a member of (a field, property)
  std::string typeKey;       // the declared type's name, upper case, when it is a plain name
  Place place;
};

struct Call {
  RoutineId caller = kNone;  // kNone: a main block (program body, unit initialization)
  RoutineId callee = kNone;
  Place place;               // where the callee's name stands
  Page page = 0;             // the page the calling line was listed on
  std::uint32_t listedLine = 0;  // the calling line's number in the listing (all files counted)
  bool inBody = true;  // false: named in a declaration (a property's READ, a constant), run by no body
};

struct Use {
  DeclarationId declaration = kNone;
  Place place;
  Page page = 0;
};

// One listed file as its dialect's analysis found it: `files[0]` is the listed file,
// the others are the include files it expands, in the order they were first met. Every
// id in it (a Place's file, a routine, type or declaration id) indexes its own vectors;
// Add moves them into a program's id space.
struct FileModel {
  std::vector<SourceFile> files;
  std::vector<Routine> routines;
  std::vector<TypeDecl> types;
  std::vector<Declaration> declarations;
  std::vector<Call> calls;
  std::vector<Use> uses;
};

// Every file of a run with their parts joined: one id space for routines, types and
// declarations across files, so that a call in one file may name a routine of another.
struct ProgramModel {
  std::vector<SourceFile> files;
  std::vector<Routine> routines;
  std::vector<TypeDecl> types;
  std::vector<Declaration> declarations;
  std::vector<Call> calls;
  std::vector<Use> uses;
  // The routines, types and declarations by key (upper case), in the order they were added.
  std::unordered_multimap<std::string, RoutineId> routinesByKey;
  // The names (upper case) called as a member of a value whose type the analysis does
  // not know (an element, a field of a field, "List[I].Add"; a plain name after a WITH
  // statement in its file): a method of that name may be what they call.
  std::unordered_set<std::string> namesCalledThroughUnknown;
  std::unordered_multimap<std::string, TypeId> typesByKey;

  const Routine* FindRoutine(RoutineId id) const { return id < routines.size() ? &routines[id] : nullptr; }
};

// Adds a file's model: its ids, which are local to it, are offset into the program's id
// space, and its routines and types are indexed by key. Returns the program's id of the
// model's listed file (its files[0]).
FileId Add(ProgramModel& program, FileModel&& file);

// The routines of the program whose key is `key`, in the order they were added.
std::vector<RoutineId> RoutinesNamed(const ProgramModel& program, std::string_view key);

// The listed file a place in `file` stands in: an include file's is the file that names it.
FileId ListedFile(const ProgramModel& program, FileId file);

// Whether the program lists more than one file (include files not counted): a book.
bool ListsSeveralFiles(const ProgramModel& program);

// The name the reports give a routine: its key, and in a book its unit's name before it
// ("GEO.AREA", "SHAPES.TCIRCLE.AREA"; the path, upper case, of a file that names none).
std::string ReportName(const ProgramModel& program, RoutineId id);

}  // namespace corvex::model
