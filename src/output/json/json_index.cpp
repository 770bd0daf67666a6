/*
 * Writes the program model as a single JSON object, streamed to a ByteSink. Document sets the
 * order of the parts and calls one method per entry; these use the small helpers for keys, text,
 * ids and places. The id of a file, type, routine or declaration is its position in the model's
 * vector, and so also its position in the JSON array. Text collects in one buffer, which is passed
 * on between entries once it is large enough, so the whole index need not be held in memory.
 */
#include "output/json/json_index.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string_view>

#include "output/tags/tags_file.h"
#include "platform/byte_io.h"
#include "text/utf8_text.h"

namespace corvex {
namespace {

using namespace model;

// The writer's buffer is handed to the sink whenever it holds this much.
constexpr std::size_t kFlushBytes = 1 << 16;

class IndexWriter {
 public:
  IndexWriter(const ProgramModel& program, ByteSink& out) : program_(program), out_(out), json_(buffer_) {}

  // Meant to be called once per writer, as it opens and closes the root object. The arrays must be
  // written in the model's order without skipping an entry, or the ids would no longer match the
  // positions.
  void Document(const JsonIndexSettings& settings) {
    json_.StartObject();
    Key("format");
    String("corvex-index");
    Key("version");
    json_.Int(kJsonIndexVersion);
    Key("generator");
    String("corvex " + settings.version);
    Key("files");
    json_.StartArray();
    for (std::size_t id = 0; id < program_.files.size(); ++id) File(id, settings);
    json_.EndArray();
    Key("types");
    json_.StartArray();
    for (std::size_t id = 0; id < program_.types.size(); ++id) Type(id);
    json_.EndArray();
    Key("routines");
    json_.StartArray();
    for (std::size_t id = 0; id < program_.routines.size(); ++id) RoutineEntry(id);
    json_.EndArray();
    Key("declarations");
    json_.StartArray();
    for (std::size_t id = 0; id < program_.declarations.size(); ++id) DeclarationEntry(id);
    json_.EndArray();
    Key("calls");
    json_.StartArray();
    for (const Call& call : program_.calls) CallEntry(call);
    json_.EndArray();
    Key("uses");
    json_.StartArray();
    for (const Use& use : program_.uses) UseEntry(use);
    json_.EndArray();
    json_.EndObject();
    // MaybeFlush leaves anything under 65536 bytes in the buffer, so the tail with the closing
    // brackets goes out here.
    Flush();
  }

 private:
  void Key(std::string_view name) { json_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }
  // ASCII text goes straight to the JSON writer without a copy. Other text is converted into
  // utf8_, which the next such call overwrites; that is fine because json_.String copies the bytes
  // into the buffer before it returns.
  void String(std::string_view text) {
    // A JSON text is UTF-8: a byte of the source that is no part of valid UTF-8 is
    // taken as the listing's modern reader takes it.
    if (!IsAscii(text)) {
      utf8_.clear();
      AppendAsUtf8(text, utf8_);
      text = utf8_;
    }
    json_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }
  // A missing reference becomes null, so a reader never meets the number kNone stands for.
  void Id(std::uint32_t id) {
    if (id == kNone) {
      json_.Null();
    } else {
      json_.Uint(id);
    }
  }
  // Called at the end of an entry, so the buffer can exceed the limit by up to one entry: at 65000
  // bytes nothing is sent, and a following entry of 2000 bytes makes it send 67000 at once.
  void MaybeFlush() {
    if (buffer_.GetSize() >= kFlushBytes) Flush();
  }
  // Clearing the buffer in the middle of the document is possible because json_ keeps the open
  // objects and arrays, and whether a comma is due, in its own state.
  void Flush() {
    out_.Write(std::string_view(buffer_.GetString(), buffer_.GetSize()));
    buffer_.Clear();
  }

  // Adds its members to the object that is already open, while PlaceObject below makes an object
  // of its own. Types and declarations pass 0 as the page.
  void PlaceMembers(const Place& place, Page page) {
    Key("file");
    Id(place.file);
    Key("line");
    json_.Uint(place.line);
    Key("column");
    json_.Uint(place.column);
    Key("page");
    json_.Int(page);
  }
  void PlaceObject(const Place& place, Page page) {
    if (!place.Known()) {
      json_.Null();
      return;
    }
    json_.StartObject();
    PlaceMembers(place, page);
    json_.EndObject();
  }

  void File(std::size_t id, const JsonIndexSettings& settings) {
    const SourceFile& file = program_.files[id];
    static constexpr std::string_view kKinds[] = {"program", "unit", "library", "package", "include", "other"};
    static constexpr std::string_view kSections[] = {"program", "interface", "implementation"};
    json_.StartObject();
    Key("id");
    json_.Uint(static_cast<unsigned>(id));
    Key("path");
    String(RelativePath(file.path, settings.relativeTo, settings.workingFolder));
    Key("kind");
    // The enumerator's value is the index into the names, so kKinds and kSections must follow the
    // order of their enums; a new enumerator needs its name at the same position. The same holds
    // for the kinds of routines and declarations.
    String(kKinds[static_cast<int>(file.kind)]);
    Key("name");
    if (file.unitSpelling.empty()) {
      json_.Null();
    } else {
      String(file.unitSpelling);
    }
    Key("includedFrom");
    Id(file.includedFrom);
    Key("lines");
    json_.Uint(file.lineCount);
    Key("firstPage");
    json_.Int(file.firstPage);
    Key("uses");
    json_.StartArray();
    for (const UsesEntry& entry : file.uses) {
      json_.StartObject();
      Key("unit");
      String(entry.spelling);
      Key("section");
      String(kSections[static_cast<int>(entry.section)]);
      Key("in");
      if (entry.inPath.empty()) {
        json_.Null();
      } else {
        String(entry.inPath);
      }
      Key("line");
      json_.Uint(entry.place.line);
      Key("resolved");
      // Null when the entry's resolved file id is kNone.
      Id(entry.resolved);
      json_.EndObject();
    }
    json_.EndArray();
    json_.EndObject();
    MaybeFlush();
  }

  void Type(std::size_t id) {
    const TypeDecl& type = program_.types[id];
    json_.StartObject();
    Key("id");
    json_.Uint(static_cast<unsigned>(id));
    Key("name");
    String(type.spelling);
    Key("kind");
    String(TypeTagKind(type.kind));
    Key("outer");
    Id(type.outer);
    Key("parent");
    // The parent is given by its key, as text, while the outer type is given by its id.
    if (type.parentKey.empty()) {
      json_.Null();
    } else {
      String(type.parentKey);
    }
    PlaceMembers(type.place, 0);
    Key("endLine");
    json_.Uint(type.endLine);
    json_.EndObject();
    MaybeFlush();
  }

  void RoutineEntry(std::size_t id) {
    const Routine& routine = program_.routines[id];
    static constexpr std::string_view kKinds[] = {"procedure", "function", "constructor", "destructor", "operator"};
    json_.StartObject();
    Key("id");
    json_.Uint(static_cast<unsigned>(id));
    Key("name");
    String(routine.spelling);
    Key("kind");
    String(kKinds[static_cast<int>(routine.kind)]);
    Key("signature");
    String(routine.signature);
    Key("owner");
    Id(routine.owner);
    Key("outer");
    Id(routine.outer);
    Key("prototype");
    // Prototype and body are separate places, and either one is null when it is not known.
    PlaceObject(routine.prototype, routine.prototypePage);
    Key("body");
    PlaceObject(routine.body, routine.bodyPage);
    Key("endLine");
    json_.Uint(routine.endLine);
    Key("flags");
    json_.StartArray();
    const std::pair<bool, std::string_view> flags[] = {
        {routine.isClassMethod, "class"}, {routine.isExternal, "external"}, {routine.isAbstract, "abstract"},
        {routine.isOverride, "override"}, {routine.isInterface, "interface"}, {routine.isExported, "exported"},
    };
    // Only the flags that are set are written, in the order of the table: an overriding class
    // method gives "class", "override", and a routine with none gives an empty array.
    for (const auto& [set, name] : flags) {
      if (set) String(name);
    }
    json_.EndArray();
    json_.EndObject();
    MaybeFlush();
  }

  void DeclarationEntry(std::size_t id) {
    const Declaration& declaration = program_.declarations[id];
    static constexpr std::string_view kKinds[] = {"constant", "variable", "parameter", "field",
                                                  "property", "type",     "label"};
    json_.StartObject();
    Key("id");
    json_.Uint(static_cast<unsigned>(id));
    Key("name");
    String(declaration.spelling);
    Key("kind");
    String(kKinds[static_cast<int>(declaration.kind)]);
    Key("routine");
    Id(declaration.routine);
    Key("owner");
    Id(declaration.owner);
    Key("type");
    // As with a type's parent, this is a key and not an id; null means the declaration has none.
    if (declaration.typeKey.empty()) {
      json_.Null();
    } else {
      String(declaration.typeKey);
    }
    PlaceMembers(declaration.place, 0);
    json_.EndObject();
    MaybeFlush();
  }

  // Calls and uses carry no id of their own; they refer to other entries by id.
  void CallEntry(const Call& call) {
    json_.StartObject();
    Key("caller");
    Id(call.caller);
    Key("callee");
    Id(call.callee);
    PlaceMembers(call.place, call.page);
    json_.EndObject();
    MaybeFlush();
  }

  void UseEntry(const Use& use) {
    json_.StartObject();
    Key("declaration");
    Id(use.declaration);
    PlaceMembers(use.place, use.page);
    json_.EndObject();
    MaybeFlush();
  }

  const ProgramModel& program_;
  ByteSink& out_;
  // Must stay declared before json_, which is constructed on it: members are initialised in the
  // order of their declaration.
  rapidjson::StringBuffer buffer_;
  std::string utf8_;
  rapidjson::Writer<rapidjson::StringBuffer> json_;
};

}  // namespace

// The writer lives for this one call, and by its return the whole text has been handed to out.
// Closing out is left to the caller.
void WriteJsonIndex(const ProgramModel& program, const JsonIndexSettings& settings, ByteSink& out) {
  IndexWriter(program, out).Document(settings);
}

}  // namespace corvex
