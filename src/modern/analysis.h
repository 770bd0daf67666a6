#pragma once

// The modern dialect's analysis of each source line, in place of the classic heading
// scan and line classifier: it reads the line's tokens (modern_tokens.h) through one
// state machine that follows units, sections, type bodies, routine headings and
// blocks; registers headings and calls, records declarations and uses, and leaves the
// structure level and the corners for the line output. The dot commands stay with the
// classic classifier.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "modern/tokens.h"

namespace corvex {

struct RunContext;

struct ModernState {
  enum class Section : std::uint8_t { kNone, kVar, kConst, kType, kLabel, kSkip, kFields, kVariant, kStatements };
  // Where declarations are in a declaration part or a type body.
  struct Declarations {
    Section section = Section::kNone;
    bool expectNames = true;  // at the start of a declaration
    bool skipStatement = false;  // a property: nothing is declared to its ';'
    int depth = 0;             // '(' and '[' open in the declaration
    int genericDepth = 0;      // '<' open among the names
    std::vector<std::string> names;  // collected before ':' or '='
    std::string firstName;     // the declaration's first name (a type's name)
  };
  enum class BlockKind : std::uint8_t { kBegin, kTry, kCase, kRepeat, kAsm, kTypeBody };
  struct Block {
    BlockKind kind = BlockKind::kBegin;
    bool isRecord = false;
    bool scopePushed = false;
    std::string owner;  // a type body's name
    Declarations inner;
  };
  struct Routine {
    std::string name;           // qualified, upper case
    std::size_t blocksAtHeading = 0;
    int flowDepth = 0;          // routines around the heading
    int scopesPushed = 0;       // entries of the scope stack this routine took
    bool body = false;          // its BEGIN or ASM has been met
    bool noBody = false;        // a prototype, FORWARD or EXTERNAL
  };
  enum class Mode : std::uint8_t {
    kNormal, kHeadingName, kHeadingMore, kHeadingRest, kDirectives, kDirectiveArgs, kTypePending, kHeritage
  };

  Mode mode = Mode::kNormal;
  std::vector<Block> blocks;
  Declarations base;
  std::vector<Routine> routines;
  bool unitInterface = false;  // in a unit's interface section
  // The conditional directives open around the text: true where the text is in a later
  // branch ({$ELSE}), which the analysis passes over: it follows the first branch of
  // each condition. skippedBranches counts the true ones.
  std::vector<bool> conditions;
  int skippedBranches = 0;
  bool classModifier = false;  // CLASS before a routine, VAR or PROPERTY in a type body

  // The heading being read.
  std::string headingName;
  bool headingExpectPart = false;
  bool headingIsOperator = false;
  bool headingPrototype = false;
  int headingDepth = 0;        // '(' open in the heading
  int headingGeneric = 0;      // '<' open in the name
  bool headingExpectNames = false;
  std::vector<std::string> headingNames;
  int directiveDepth = 0;

  // The type whose body may follow.
  std::string pendingOwner;
  bool pendingIsRecord = false;
  bool pendingHeritageDone = false;
  int heritageDepth = 0;

  // The last token met, across lines: a symbol's character or a keyword.
  char previousSymbol = ';';
  Word previousWord = Word::kNone;
  std::string previousIdentifier;  // the identifier before a '.'

  // Routines by the last part of their names, and each type's first field record.
  std::unordered_map<std::string, std::vector<std::int16_t>> byLastPart;
  // One bit for each length and end characters of a last part in byLastPart, asked
  // before a name is looked up there (see LastPartBit).
  std::array<std::uint64_t, 64> lastParts{};
  std::unordered_map<std::string, std::int32_t> firstField;
  std::unordered_map<std::string, std::string> parentOf;  // a class's parent class

  // What this line did, for the line output: blocks opened and closed, and an EXCEPT
  // or FINALLY inside a TRY.
  int lineOpens = 0;
  int lineCloses = 0;
  bool lineInsideTry = false;
  // Storage kept from line to line.
  std::string upper;
  std::vector<Token> tokens;
  struct Reference {
    std::size_t at;
    std::int16_t page;
    std::int16_t entry;
  };
  std::vector<Reference> references;
};

// Analyses the current line (after it was read): mask, headings, calls, page
// references, declarations, uses, the structure level while the line is written.
void AnalyseModernLine(RunContext& ctx);
// After the line was written: the structure level the line leaves.
void CloseModernLine(RunContext& ctx);

}  // namespace corvex
