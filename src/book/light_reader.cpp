/*
 * Reads source text in one forward pass, token by token, with a small state machine instead of a
 * full parser. Line masks comments, upper-cases and splits each line; Take then settles
 * parentheses and ancestor lists, lets a heading in progress consume the token, and otherwise
 * hands it to Keyword or Name. Keyword tracks type bodies, blocks and open routines, and Name uses
 * that nesting to decide whether a name stands in code. The two entry points run the same pass,
 * one collecting declarations and the other reporting names.
 */
#include "book/light_reader.h"

#include "modern/tokens.h"
#include "text/text_lines.h"
#include "text/upper_case.h"

namespace corvex::book {
namespace {

constexpr std::size_t kLongestLine = 65535;
// Bounds only the remembered names in openers_; parens_ goes on counting deeper nesting.
constexpr std::size_t kDeepestParentheses = 64;

class LightReader {
 public:
  LightReader(LightFile* file, const std::function<void(const NameInCode&)>* each) : file_(file), each_(each) {}

  void Read(std::string_view text) {
    const std::uint32_t count = ForEachLine(text, [this](std::string_view line, std::uint32_t number) {
      Line(line.substr(0, kLongestLine), number);
    });
    if (file_ != nullptr) file_->lineCount = count;
  }

 private:
  // A routine whose heading has been read and whose body has not ended. `started` is set by its
  // first block, and the body ends when blocks_ falls back to blocksAtHeading.
  struct Open {
    std::string ownClass;
    int blocksAtHeading;
    std::uint32_t line;
    bool started = false;
  };

  void Line(std::string_view line, std::uint32_t number) {
    // comments_ carries over from line to line, so a comment opened on one line still masks the
    // next.
    ModernCommentMaskInto(line, comments_, mask_);
    UpperCaseInto(line, upper_);
    ModernTokens(upper_, mask_, tokens_);
    for (const Token& token : tokens_) {
      if (token.kind != TokenKind::kDirective) Take(token, line, number);
    }
  }

  // Token offsets serve both the upper-cased line and the original, which relies on upper-casing
  // keeping each byte's position.
  std::string_view Upper(const Token& token) const {
    return std::string_view(upper_).substr(token.begin, token.end - token.begin);
  }

  void Take(const Token& token, std::string_view line, std::uint32_t number) {
    const bool identifier = token.kind == TokenKind::kIdentifier;
    const char symbol = token.kind == TokenKind::kSymbol ? token.symbol : '\0';
    const Word word = identifier ? token.word : Word::kNone;
    if (symbol == '(' || symbol == '[') {
      ++parens_;
      // The name before "(" may be a cast's type, or a function whose result a '.' after
      // the ")" names a member of.
      if (openers_.size() < kDeepestParentheses) {
        openers_.push_back(symbol == '(' && previous_ == '\0' ? previousName_ : std::string());
      }
    }
    if ((symbol == ')' || symbol == ']') && parens_ > 0) --parens_;
    if ((symbol == ')' || symbol == ']') && !openers_.empty()) {
      closedOpener_ = std::move(openers_.back());
      openers_.pop_back();
    }
    // Tested before kOpen can turn into kEnded, so it acts on the token after the ")". For
    // "class(Exception);" the name raised typeDepth_ to 1, and the ';' takes it back to 0.
    if (heritage_ == Heritage::kEnded) {
      // "EListError = class(Exception);" is the whole declaration: no body follows.
      heritage_ = Heritage::kNone;
      if (symbol == ';' && typeDepth_ > 0) --typeDepth_;
    } else if (heritage_ == Heritage::kOpen && parens_ < heritageParens_) {
      heritage_ = Heritage::kEnded;
    }

    if (heading_ == Heading::kName) {
      if (identifier) {
        headingKey_ += Upper(token);
        headingSpelling_ += line.substr(token.begin, token.end - token.begin);
        return;
      }
      if (symbol == '.') {
        headingKey_ += '.';
        headingSpelling_ += '.';
        return;
      }
      // Type parameters are left out of the key: "TList<T>.Add" becomes "TLIST.ADD".
      if (symbol == '<') {
        heading_ = Heading::kGeneric;
        return;
      }
      // No return here: the token that ends the name is also the first of the rest, so the ';' of
      // "procedure Run;" leads straight on to the directives.
      EndHeadingName();
    } else if (heading_ == Heading::kGeneric) {
      if (symbol == '>') heading_ = Heading::kName;
      return;
    }
    // In "(A: Integer; B: Word);" the first ';' is met with parens_ at 1 and does not end the
    // heading.
    if (heading_ == Heading::kRest) {
      if (symbol == ';' && parens_ == 0) heading_ = Heading::kDirectives;
      return;
    }
    if (heading_ == Heading::kDirectives) {
      if (word == Word::kForward || word == Word::kExternal) {
        MarkPrototype();
        return;
      }
      // Words such as a calling convention are plain identifiers here and are passed over; a
      // keyword like BEGIN or VAR ends the heading and is then handled below.
      if ((identifier && word == Word::kNone) || symbol == ';' || token.kind == TokenKind::kNumber) return;
      heading_ = Heading::kNone;
    }

    if (identifier && word != Word::kNone) {
      line_ = number;
      Keyword(word);
      previous_ = '\0';
      previousName_.clear();
      inherited_ = word == Word::kInherited;
      return;
    }
    if (identifier) {
      Name(token, number);
      inherited_ = false;
      return;
    }
    inherited_ = false;
    // "TYPE(X).NAME": the name after the '.' is a member of what TYPE names.
    if (symbol == '.' && previous_ == ')') previousName_ = std::move(closedOpener_);
    previous_ = symbol;
    if (symbol != '.') previousName_.clear();
  }

  void Keyword(Word word) {
    switch (word) {
      case Word::kInterface:
        if (previous_ == '=' && typeDepth_ == 0) {
          ++typeDepth_;
          OpenType();
          return;
        }
        if (typeDepth_ == 0 && blocks_ == 0) interface_ = true;
        return;
      case Word::kImplementation:
        interface_ = false;
        return;
      case Word::kClass:
      case Word::kObject:
      case Word::kRecord:
      case Word::kDispinterface:
        if (previous_ == '=' || previous_ == ':' || packed_) {
          // "TFoo = class;" and "class of" have no body: the next token tells.
          pendingType_ = true;
        }
        packed_ = false;
        return;
      case Word::kPacked:
        // PACKED resets previous_, so this flag carries the '=' or ':' on to the RECORD that
        // follows.
        packed_ = previous_ == '=' || previous_ == ':';
        return;
      case Word::kOf:
        pendingType_ = false;
        return;
      case Word::kProcedure:
      case Word::kFunction:
      case Word::kConstructor:
      case Word::kDestructor:
      case Word::kOperator:
        // Must come before the heading starts, so that a method directly after CLASS already has
        // its owner_.
        TypeBodyBegins();
        if (previous_ == '=' || previous_ == ':' || parens_ > 0) return;  // a procedural type
        heading_ = Heading::kName;
        headingLine_ = line_;
        headingKey_.clear();
        headingSpelling_.clear();
        return;
      case Word::kBegin:
      case Word::kTry:
      case Word::kAsm:
        TypeBodyBegins();
        ++blocks_;
        if (!open_.empty() && !open_.back().started) open_.back().started = true;
        return;
      case Word::kCase:
        TypeBodyBegins();
        // The CASE of a variant record has no END of its own, so only one in code counts as a
        // block.
        if (typeDepth_ == 0) ++blocks_;
        return;
      case Word::kEnd:
        // Settles a pending type first: in "record end" the depth goes to 1 here and back to 0
        // below.
        TypeBodyBegins();
        if (typeDepth_ > 0) {
          --typeDepth_;
        } else if (blocks_ > 0) {
          --blocks_;
          // A nested routine's END closes only that routine; the outer one has not started yet and
          // stays open for its own BEGIN.
          if (!open_.empty() && open_.back().started && blocks_ == open_.back().blocksAtHeading) open_.pop_back();
        }
        return;
      case Word::kInitialization:
      case Word::kFinalization:
        open_.clear();
        return;
      default:
        TypeBodyBegins();
        return;
    }
  }

  // The token after CLASS, RECORD or OBJECT: a body begins unless it is ';' or OF.
  // Returns whether one began.
  bool TypeBodyBegins() {
    if (!pendingType_) return false;
    pendingType_ = false;
    if (previous_ == ';') return false;
    ++typeDepth_;
    OpenType();
    return true;
  }

  void OpenType() {
    // Only the outermost type sets owner_; a record nested in a class leaves the class as owner of
    // the methods after it.
    if (typeDepth_ == 1) {
      owner_ = lastName_;
      if (file_ != nullptr && !owner_.empty()) file_->types.push_back(owner_);
    }
  }

  void Name(const Token& token, std::uint32_t number) {
    // TypeBodyBegins is true only for the first name, so in "class(TBase, IOther)" just TBASE is
    // stored as the parent.
    const std::string_view key = Upper(token);
    // "class(TParent": the first name in the parentheses is the type it derives from.
    if (TypeBodyBegins() && previous_ == '(') {
      heritage_ = Heritage::kOpen;
      heritageParens_ = parens_;
      if (typeDepth_ == 1 && file_ != nullptr && !owner_.empty()) file_->parents.try_emplace(owner_, key);
    }
    // The views passed on point into upper_, previousName_ and open_, which later tokens
    // overwrite; a callback that keeps them must copy them.
    if (blocks_ > 0 && typeDepth_ == 0 && each_ != nullptr) {
      std::string_view qualifier;
      if (previous_ == '.') qualifier = previousName_.empty() ? std::string_view(".") : std::string_view(previousName_);
      if (inherited_) qualifier = "INHERITED";
      const std::string_view ownClass = open_.empty() ? std::string_view() : std::string_view(ClassOf());
      (*each_)(NameInCode{number, token.begin, static_cast<std::uint32_t>(token.end - token.begin), key, qualifier,
                          ownClass, open_.empty() ? 0 : open_.back().line, {}});
    }
    if (previous_ != '.') lastName_.assign(key);
    previousName_.assign(key);
    previous_ = '\0';
  }

  // A routine nested in a method has no class part, so the search goes outward to the method's.
  // open_ must not be empty.
  const std::string& ClassOf() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if (!it->ownClass.empty()) return it->ownClass;
    }
    return open_.back().ownClass;
  }

  void EndHeadingName() {
    heading_ = Heading::kRest;
    if (headingKey_.empty()) return;
    const bool prototype = interface_ || typeDepth_ > 0;
    // "Area" inside TCircle's body and "TCircle.Area" at its implementation both give the key
    // "TCIRCLE.AREA".
    std::string key = typeDepth_ > 0 && !owner_.empty() ? owner_ + "." + headingKey_ : headingKey_;
    if (file_ != nullptr) {
      file_->routines.push_back(LightRoutine{key, headingSpelling_, headingLine_, !prototype});
    }
    if (!prototype) {
      // The class is all before the last dot: "TOUTER.TINNER.RUN" gives "TOUTER.TINNER".
      const std::size_t dot = key.rfind('.');
      open_.push_back(Open{dot == std::string::npos ? std::string() : key.substr(0, dot), blocks_, headingLine_});
    }
  }

  // FORWARD or EXTERNAL after a heading: it was a prototype, and no body follows.
  void MarkPrototype() {
    if (file_ != nullptr && !file_->routines.empty()) file_->routines.back().body = false;
    // EndHeadingName had opened the routine as if a body followed; left open, it would claim the
    // next block.
    if (!open_.empty() && !open_.back().started) open_.pop_back();
  }

  enum class Heading { kNone, kName, kGeneric, kRest, kDirectives };
  // The parentheses after CLASS that name what it derives from: open, or just closed.
  enum class Heritage { kNone, kOpen, kEnded };

  LightFile* file_;
  const std::function<void(const NameInCode&)>* each_;
  CommentState comments_;
  std::string mask_, upper_;
  std::vector<Token> tokens_;
  Heading heading_ = Heading::kNone;
  std::uint32_t line_ = 0;         // the line of the token being taken
  std::uint32_t headingLine_ = 0;  // the line of the heading's first word
  std::string headingKey_, headingSpelling_;
  std::vector<Open> open_;
  int blocks_ = 0;
  int typeDepth_ = 0;
  int parens_ = 0;
  bool interface_ = false;
  bool pendingType_ = false;
  bool packed_ = false;
  bool inherited_ = false;  // the token before was INHERITED
  Heritage heritage_ = Heritage::kNone;
  int heritageParens_ = 0;
  std::vector<std::string> openers_;  // the name before each parenthesis open, or ""
  std::string closedOpener_;          // that of the one closed last
  // The last symbol, or '\0' after a token that is not one.
  char previous_ = ';';
  std::string owner_, lastName_, previousName_;
};

}  // namespace

LightFile ReadLightFile(std::string_view text) {
  LightFile file;
  LightReader(&file, nullptr).Read(text);
  return file;
}

void ForEachNameInCode(std::string_view text, const std::function<void(const NameInCode&)>& each) {
  LightReader(nullptr, &each).Read(text);
}

}  // namespace corvex::book
