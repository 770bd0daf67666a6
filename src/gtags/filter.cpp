#include "gtags/filter.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_context.h"
#include "driver/listing_steps.h"
#include "driver/run_listing.h"
#include "modern/first_pass.h"
#include "modern/tokens.h"
#include "platform/byte_io.h"
#include "platform/devices.h"
#include "platform/heap.h"
#include "platform/screen.h"
#include "text/upper_case.h"

namespace corvex {
namespace {

// What one file defines: each name as declared, with its line, and where the
// definitions stand (which are no references): each defined name, upper case, with the
// line it is defined on.
struct FileDefinitions {
  std::vector<GtagsTag> tags;
  std::vector<std::pair<std::uint32_t, std::string>> places;  // sorted
};

std::string_view LastPart(std::string_view qualified) {
  const std::size_t dot = qualified.rfind('.');
  return dot == std::string_view::npos || dot + 1 == qualified.size() ? qualified : qualified.substr(dot + 1);
}

std::string Upper(std::string_view text) { return UpperCase(text); }

FileDefinitions DefinitionsOf(const model::ProgramModel& program) {
  FileDefinitions found;
  auto add = [&](std::string_view spelling, const model::Place& place) {
    // Only the file itself: the filter lists each file alone, includes not expanded.
    if (spelling.empty() || !place.Known() || place.file != 0) return;
    found.tags.push_back(GtagsTag{true, place.line, std::string(LastPart(spelling))});
    found.places.emplace_back(place.line, Upper(LastPart(spelling)));
  };
  for (const model::TypeDecl& type : program.types) add(type.spelling, type.place);
  for (const model::Routine& routine : program.routines) {
    add(routine.spelling, routine.Target());
    // A prototype with its body elsewhere declares the same name: the place is no
    // reference, and Global is told only of the body.
    if (routine.body.Known() && routine.prototype.Known() && routine.prototype.file == 0) {
      found.places.emplace_back(routine.prototype.line, Upper(LastPart(routine.spelling)));
    }
  }
  std::vector<std::uint32_t> typeLines;  // a type with a body is told from the model's types
  for (const model::TypeDecl& type : program.types) typeLines.push_back(type.place.line);
  std::sort(typeLines.begin(), typeLines.end());
  for (const model::Declaration& declaration : program.declarations) {
    if (declaration.routine != model::kNone || declaration.kind == model::DeclarationKind::kParameter ||
        declaration.kind == model::DeclarationKind::kLabel) {
      continue;
    }
    if (declaration.kind == model::DeclarationKind::kType &&
        std::binary_search(typeLines.begin(), typeLines.end(), declaration.place.line)) {
      continue;
    }
    add(declaration.spelling, declaration.place);
  }
  std::sort(found.places.begin(), found.places.end());
  return found;
}

// Reads one file alone in the modern dialect, as a listing's first pass does, for the
// model of what it declares; nothing is listed.
model::ProgramModel ModelOf(Platform& shared, const CommandLine& base, const std::string& path) {
  ScreenModel screen;
  MemoryDevices devices;  // the listing's warnings are no tags: they stay here
  ModeledHeap heap(base.heapParagraphs.value_or(ModeledHeap::kDefaultParagraphs));
  RunContext ctx(Platform{screen, shared.keyboard, shared.files, devices, shared.clock, shared.environment, heap});
  ctx.commandLine = base;
  ctx.commandLine.file = path;
  ctx.commandLine.batch = true;
  ctx.commandLine.dialect = Dialect::kModern;
  ctx.commandLine.includes = false;
  ctx.commandLine.flow = false;
  ctx.commandLine.variables = false;
  ctx.interactive = false;
  ctx.screenShown = false;
  ctx.modelWanted = true;
  if (Startup(ctx) != 0) return {};
  ApplyCommandLineName(ctx, kBatchNameCut);
  FillModernModel(ctx);
  KeepModernModel(ctx);
  return std::move(ctx.model);
}

class Filter {
 public:
  Filter(Platform& platform, const CommandLine& line, ByteSink& answers)
      : platform_(platform), line_(line), answers_(answers) {}

  void Answer(const std::string& request) {
    if (!indexed_) IndexTree();
    const std::string key = std::filesystem::path(request).lexically_normal().string();
    auto known = definitions_.find(key);
    if (known == definitions_.end()) {
      known = definitions_.emplace(key, Define(request)).first;
    }
    WriteTags(request, known->second);
    answers_.Write(".\n");
    answers_.Flush();
  }

 private:
  FileDefinitions Define(const std::string& path) {
    FileDefinitions found = DefinitionsOf(ModelOf(platform_, line_, path));
    for (const GtagsTag& tag : found.tags) spellings_.emplace(Upper(tag.tag), tag.tag);
    return found;
  }

  // The definitions of every Pascal file under the working folder, before the first
  // answer: a reference in one file is spelt as its definition in another.
  void IndexTree() {
    indexed_ = true;
    std::vector<std::string> files;
    Walk(".", 0, files);
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      definitions_.emplace(std::filesystem::path(file).lexically_normal().string(), Define(file));
    }
  }

  void Walk(const std::string& folder, int depth, std::vector<std::string>& files) {
    // Deeper than this is a loop of links rather than a source tree.
    if (depth > 40) return;
    std::vector<std::string> names = platform_.files.ListNames(folder);
    for (const std::string& name : names) {
      if (name.empty() || name[0] == '.') continue;  // ".", "..", and hidden folders as gtags skips them
      const std::string path = folder == "." ? name : folder + "/" + name;
      if (IsPascalFileName(name)) {
        files.push_back(path);
      } else if (!platform_.files.ListNames(path).empty()) {
        Walk(path, depth + 1, files);
      }
    }
  }

  // The definitions, then every identifier of the file's program text that no
  // definition stands at, spelt as its name's definition when the tree defines it.
  void WriteTags(const std::string& path, const FileDefinitions& defined) {
    int error = 0;
    std::unique_ptr<ByteReader> reader = platform_.files.OpenRead(path, &error);
    if (!reader) return;
    std::vector<std::string> lines;
    std::string current;
    for (int c = reader->Get(); c >= 0; c = reader->Get()) {
      if (c == '\n') {
        if (!current.empty() && current.back() == '\r') current.pop_back();
        lines.push_back(std::move(current));
        current.clear();
      } else {
        current += static_cast<char>(c);
      }
    }
    if (!current.empty()) lines.push_back(std::move(current));

    for (const GtagsTag& tag : defined.tags) {
      Put('D', tag.line, tag.tag, tag.line <= lines.size() ? lines[tag.line - 1] : std::string());
    }
    CommentState state;
    std::string mask;
    std::string upper;
    std::vector<Token> tokens;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const std::string& text = lines[index];
      const std::uint32_t number = static_cast<std::uint32_t>(index + 1);
      ModernCommentMaskInto(text, state, mask);
      UpperCaseInto(text, upper);
      ModernTokens(upper, mask, tokens);
      for (const Token& token : tokens) {
        if (token.kind != TokenKind::kIdentifier || token.word != Word::kNone) continue;
        std::pair<std::uint32_t, std::string> here(number, upper.substr(token.begin, token.end - token.begin));
        if (std::binary_search(defined.places.begin(), defined.places.end(), here)) continue;
        // A name no file of the tree defines (a standard identifier, a local) is no
        // reference Global could follow: it is left out, as the other parsers leave it.
        const auto spelling = spellings_.find(here.second);
        if (spelling != spellings_.end()) Put('R', number, spelling->second, text);
      }
    }
  }

  void Put(char kind, std::uint32_t line, const std::string& tag, const std::string& image) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
    answers_.Put(kind);
    answers_.Put(' ');
    answers_.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    answers_.Put(' ');
    answers_.Write(tag);
    answers_.Put('\t');
    for (char c : image) answers_.Put(c == '\n' || c == '\r' ? ' ' : c);
    answers_.Put('\n');
  }

  Platform& platform_;
  const CommandLine& line_;
  ByteSink& answers_;
  bool indexed_ = false;
  std::unordered_map<std::string, FileDefinitions> definitions_;
  // Each defined name by its upper-case form, spelt as first found.
  std::unordered_map<std::string, std::string> spellings_;
};

}  // namespace

bool IsPascalFileName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string suffix = Upper(name.substr(dot + 1));
  for (const char* known : {"PAS", "PP", "P", "INC", "LPR", "DPR"}) {
    if (suffix == known) return true;
  }
  return false;
}

int RunGtagsFilter(Platform& platform, const CommandLine& line, ByteReader& requests, ByteSink& answers) {
  Filter filter(platform, line, answers);
  std::string request;
  for (int c = requests.Get(); c >= 0; c = requests.Get()) {
    if (c != '\n') {
      request += static_cast<char>(c);
      continue;
    }
    if (!request.empty()) filter.Answer(request);
    if (answers.error() != 0) return 0;  // the plug-in has gone
    request.clear();
  }
  if (!request.empty()) filter.Answer(request);
  answers.Close();
  return 0;
}

}  // namespace corvex
