#include "book/uses_reader.h"

#include <string>

#include "modern/tokens.h"
#include "text/text_lines.h"
#include "text/upper_case.h"

namespace corvex::book {
namespace {

using model::FileKind;
using model::UsesSection;

// The longest line the tokens can place (their columns are 16 bits).
constexpr std::size_t kLongestLine = 65535;

class HeadReader {
 public:
  explicit HeadReader(FileHead& head) : head_(head) {}

  // Reads one line's tokens.
  bool Line(std::string_view line, std::uint32_t number) {
    if (line.size() > kLongestLine) line = line.substr(0, kLongestLine);
    ModernCommentMaskInto(line, comments_, mask_);
    UpperCaseInto(line, upper_);
    ModernTokens(upper_, mask_, tokens_);
    for (const Token& token : tokens_) {
      if (token.kind == TokenKind::kDirective) continue;
      Typed(token);
      if (state_ != State::kBody) Take(token, line, number);
    }
    return true;
  }

 private:
  enum class State {
    kStart,       // before the first word
    kName,        // after PROGRAM, UNIT, LIBRARY or PACKAGE
    kAfterHead,   // before the next clause: USES may come
    kUses,        // a unit's name is expected
    kUsesNext,    // after a name: '.', IN, ',' or ';'
    kUsesPart,    // after a '.' in a name: its next part
    kIn,          // after IN: the path
    kInterface,   // in a unit's interface, past its clause: only IMPLEMENTATION matters
    kBody,        // no further clause can come
  };

  std::string_view Upper(const Token& token) const {
    return std::string_view(upper_).substr(token.begin, token.end - token.begin);
  }

  bool Take(const Token& token, std::string_view line, std::uint32_t number) {
    const bool identifier = token.kind == TokenKind::kIdentifier;
    const char symbol = token.kind == TokenKind::kSymbol ? token.symbol : '\0';
    switch (state_) {
      case State::kStart:
        if (!identifier) return true;
        if (token.word == Word::kProgram) return Head(FileKind::kProgram);
        if (token.word == Word::kUnit) return Head(FileKind::kUnit);
        if (token.word == Word::kLibrary) return Head(FileKind::kLibrary);
        if (Upper(token) == "PACKAGE") return Head(FileKind::kPackage);
        // A program may leave out its heading.
        head_.kind = FileKind::kProgram;
        section_ = UsesSection::kProgram;
        state_ = State::kAfterHead;
        return Take(token, line, number);
      case State::kName:
        // The parameters of a program's heading are no part of its name.
        if (symbol == '(') nameDone_ = true;
        if (identifier && !nameDone_) head_.spelling += std::string(line.substr(token.begin, token.end - token.begin));
        if (symbol == '.' && !nameDone_) head_.spelling += '.';
        if (symbol == ';') state_ = head_.kind == FileKind::kUnit ? State::kInterface : State::kAfterHead;
        return true;
      case State::kAfterHead:
        if (token.word == Word::kUses) {
          state_ = State::kUses;
          return true;
        }
        if (head_.kind == FileKind::kUnit && section_ == UsesSection::kInterface) {
          state_ = State::kInterface;
          return Take(token, line, number);
        }
        state_ = State::kBody;  // a program's block or a unit's implementation has begun
        return true;
      case State::kInterface:
        if (token.word == Word::kInterface && section_ == UsesSection::kProgram) {
          section_ = UsesSection::kInterface;
          state_ = State::kAfterHead;
        } else if (token.word == Word::kImplementation) {
          section_ = UsesSection::kImplementation;
          state_ = State::kAfterHead;
          head_.implementationLine = number;
        } else if (section_ == UsesSection::kInterface) {
          Declaration(token);
        }
        return true;
      case State::kUses:
        if (identifier) {
          model::UsesEntry entry;
          entry.spelling = std::string(line.substr(token.begin, token.end - token.begin));
          entry.section = section_;
          entry.place.line = number;
          entry.place.column = static_cast<std::uint32_t>(token.begin) + 1;
          head_.uses.push_back(std::move(entry));
          state_ = State::kUsesNext;
        } else if (symbol == ';') {
          EndClause();
        }
        return true;
      case State::kUsesNext:
        if (symbol == '.') {
          head_.uses.back().spelling += '.';
          state_ = State::kUsesPart;
        } else if (identifier && Upper(token) == "IN") {
          state_ = State::kIn;
          InPath(line, token.end);
        } else if (symbol == ',') {
          state_ = State::kUses;
        } else if (symbol == ';') {
          EndClause();
        }
        return true;
      case State::kUsesPart:
        if (identifier) head_.uses.back().spelling += std::string(line.substr(token.begin, token.end - token.begin));
        state_ = State::kUsesNext;
        return true;
      case State::kIn:
        if (symbol == ',') state_ = State::kUses;
        if (symbol == ';') EndClause();
        return true;
      case State::kBody:
        return true;
    }
    return true;
  }

  // "A, B: TYPE" anywhere: the names and their type; in a unit's interface, outside
  // its types and parameter lists, they are the unit's own variables and constants too.
  void Typed(const Token& token) {
    if (token.kind == TokenKind::kSymbol && token.symbol == '(') ++parens_;
    if (token.kind == TokenKind::kSymbol && token.symbol == ')' && parens_ > 0) --parens_;
    if (token.kind == TokenKind::kIdentifier && token.word == Word::kNone) {
      std::string upper(Upper(token));
      if (colon_) {
        const bool global = state_ == State::kInterface && section_ == UsesSection::kInterface && depth_ == 0 &&
                            parens_ == 0;
        for (std::string& name : pending_) {
          if (global && declarations_ != Word::kType && !routineName_) {
            head_.interfaceTypedNames.try_emplace(name, upper);
            head_.interfaceGlobals.insert(name);
          }
          head_.typedNames.try_emplace(std::move(name), upper);
        }
        pending_.clear();
        colon_ = false;
      } else if (afterComma_ && !pending_.empty()) {
        pending_.push_back(std::move(upper));
      } else {
        pending_.assign(1, std::move(upper));
        // A function's name before its result's type is no variable.
        routineName_ = expectRoutine_;
      }
      afterComma_ = false;
      return;
    }
    const bool comma = token.kind == TokenKind::kSymbol && token.symbol == ',';
    const bool colon = token.kind == TokenKind::kSymbol && token.symbol == ':';
    // "NAME = value" in an interface's CONST or RESOURCESTRING part.
    if (token.kind == TokenKind::kSymbol && token.symbol == '=' && pending_.size() == 1 && !afterComma_ &&
        (declarations_ == Word::kConst || declarations_ == Word::kResourcestring) && state_ == State::kInterface &&
        section_ == UsesSection::kInterface && depth_ == 0 && parens_ == 0) {
      head_.interfaceGlobals.insert(pending_.front());
    }
    colon_ = colon && !pending_.empty() && !afterComma_;
    if (!comma && !colon) pending_.clear();
    afterComma_ = comma;
  }

  // A token of a unit's interface: the types with bodies and the routine headings.
  void Declaration(const Token& token) {
    const bool identifier = token.kind == TokenKind::kIdentifier;
    const char symbol = token.kind == TokenKind::kSymbol ? token.symbol : '\0';
    if (heritage_ > 0) {
      // "EListError = class(Exception);" is the whole declaration: no body follows.
      if (symbol == '(') ++heritage_;
      if (symbol == ')' && --heritage_ == 0) {
        heritageEnded_ = true;
        return;
      }
      if (heritage_ > 0) return;
    }
    if (heritageEnded_) {
      heritageEnded_ = false;
      if (symbol == ';' && depth_ > 0) {
        --depth_;  // the type stays one of the interface's: its methods are its parent's
        previous_ = symbol;
        return;
      }
    }
    if (pendingBody_) {
      pendingBody_ = false;
      // "TFoo = class;" and "TFoos = class of TFoo" have no body.
      if (symbol != ';' && token.word != Word::kOf) {
        if (++depth_ == 1) {
          owner_ = pendingOwner_;
          head_.interfaceTypes.push_back(owner_);
        }
        if (symbol == '(') {
          heritage_ = 1;
          return;
        }
      }
    }
    if (identifier && depth_ == 0 &&
        (token.word == Word::kVar || token.word == Word::kConst || token.word == Word::kThreadvar ||
         token.word == Word::kResourcestring || token.word == Word::kType)) {
      declarations_ = token.word;
    }
    if (expectRoutine_ && identifier) {
      expectRoutine_ = false;
      std::string key(Upper(token));
      head_.interfaceRoutines.push_back(depth_ > 0 ? owner_ + "." + key : key);
    } else if (identifier) {
      const Word word = token.word;
      if ((word == Word::kRecord || word == Word::kObject) && (previous_ == '=' || previous_ == ':' || packed_)) {
        if (++depth_ == 1) {
          owner_ = lastName_;
          head_.interfaceTypes.push_back(owner_);
        }
      } else if ((word == Word::kClass || word == Word::kInterface || word == Word::kDispinterface) &&
                 previous_ == '=' && depth_ == 0) {
        pendingBody_ = true;
        pendingOwner_ = lastName_;
      } else if (word == Word::kEnd && depth_ > 0) {
        --depth_;
      } else if ((word == Word::kProcedure || word == Word::kFunction || word == Word::kConstructor ||
                  word == Word::kDestructor) && previous_ != '=' && previous_ != ':') {
        expectRoutine_ = true;
      } else if (word == Word::kNone && previous_ != '.') {
        lastName_ = std::string(Upper(token));
      }
      packed_ = word == Word::kPacked;
      previous_ = '\0';
    } else {
      previous_ = symbol;
      packed_ = false;
      if (symbol == '(' || symbol == ';') expectRoutine_ = false;
    }
  }

  bool Head(FileKind kind) {
    head_.kind = kind;
    section_ = UsesSection::kProgram;
    state_ = State::kName;
    return true;
  }

  void EndClause() {
    for (model::UsesEntry& entry : head_.uses) {
      if (entry.key.empty()) entry.key = UpperCase(entry.spelling);
    }
    if (section_ == UsesSection::kInterface) {
      state_ = State::kInterface;
    } else {
      state_ = State::kAfterHead;
    }
  }

  // The quoted path after IN, which the tokens leave out as a string.
  void InPath(std::string_view line, std::size_t from) {
    const std::size_t open = line.find('\'', from);
    if (open == std::string_view::npos) return;
    const std::size_t close = line.find('\'', open + 1);
    if (close == std::string_view::npos) return;
    head_.uses.back().inPath = std::string(line.substr(open + 1, close - open - 1));
  }

  FileHead& head_;
  State state_ = State::kStart;
  UsesSection section_ = UsesSection::kProgram;
  bool nameDone_ = false;
  // The names of a declaration before its ':' and its type.
  std::vector<std::string> pending_;
  bool colon_ = false;
  bool afterComma_ = false;
  int parens_ = 0;
  bool routineName_ = false;  // the names pending are a routine's
  Word declarations_ = Word::kNone;  // the interface's declaration part: VAR, CONST, TYPE ...
  // The interface's declarations: the type bodies open, the type whose body is open
  // outermost, the last name met, and what the previous token was.
  int depth_ = 0;
  std::string owner_;
  std::string lastName_;
  std::string pendingOwner_;
  bool pendingBody_ = false;
  int heritage_ = 0;            // the parentheses open after CLASS: what it derives from
  bool heritageEnded_ = false;  // they just closed
  bool expectRoutine_ = false;
  bool packed_ = false;
  char previous_ = ';';
  CommentState comments_;
  std::string mask_;
  std::string upper_;
  std::vector<Token> tokens_;
};

}  // namespace

FileHead ReadFileHead(std::string_view text) {
  FileHead head;
  HeadReader reader(head);
  ForEachLine(text, [&reader](std::string_view line, std::uint32_t number) { reader.Line(line, number); });
  for (model::UsesEntry& entry : head.uses) {
    if (entry.key.empty()) entry.key = UpperCase(entry.spelling);
  }
  return head;
}

}  // namespace corvex::book
