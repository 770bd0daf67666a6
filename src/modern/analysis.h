#pragma once

// The modern dialect's analysis of each source line, in place of the classic heading
// scan and line classifier: it reads the line's tokens (tokens.h) through one
// state machine that follows units, sections, type bodies, routine headings and
// blocks; registers headings and calls, records declarations and uses, and leaves the
// structure level and the corners for the line output. The dot commands stay with the
// classic classifier.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/program_model.h"
#include "modern/model_builder.h"
#include "modern/tokens.h"

namespace corvex {

struct RunContext;

struct ModernState {
  enum class Section : std::uint8_t { kNone, kVar, kConst, kType, kLabel, kSkip, kFields, kVariant, kStatements };
  // A name met where it is declared: its key, as written, and where.
  struct Name {
    std::string key;
    std::string spelling;
    model::Place place;
    std::int32_t line = 0;  // global line number
  };
  // Where declarations are in a declaration part or a type body.
  struct Declarations {
    Section section = Section::kNone;
    bool expectNames = true;  // at the start of a declaration
    bool skipStatement = false;  // a property: nothing is declared to its ';'
    int depth = 0;             // '(' and '[' open in the declaration
    int genericDepth = 0;      // '<' open among the names
    std::vector<Name> names;   // collected before ':' or '='
    std::string firstName;     // the declaration's first name (a type's name), upper case
    std::string firstSpelling;
    bool propertyName = false; // after PROPERTY: its name comes next
    bool routineType = false;  // a routine type's parameter list may follow
    bool variantOf = false;    // a record's variant part: its labels have begun (after OF)
    bool specifierArgument = false;  // a property's READ, WRITE, ...: its argument comes next
  };
  enum class BlockKind : std::uint8_t { kBegin, kTry, kCase, kRepeat, kAsm, kTypeBody };
  struct Block {
    BlockKind kind = BlockKind::kBegin;
    bool isRecord = false;
    bool scopePushed = false;
    std::string owner;  // a type body's name, qualified by the types around it, upper case
    std::string ownerSpelling;
    Declarations inner;
  };
  struct Routine {
    std::string name;           // qualified, upper case
    std::size_t blocksAtHeading = 0;
    int scopesPushed = 0;       // entries of the scope stack this routine took
    bool body = false;          // its BEGIN or ASM has been met
    bool noBody = false;        // a prototype, FORWARD or EXTERNAL
    model::RoutineId id = model::kNone;  // in the model
    std::size_t localsFrom = 0;          // its parameters and locals in `locals`
    std::size_t declarationsFrom = 0;    // its first declaration in the model
    HeadingEnd end;                      // what its heading says after the name
  };
  enum class Mode : std::uint8_t {
    kNormal, kHeadingName, kHeadingMore, kHeadingRest, kDirectives, kDirectiveArgs, kTypePending, kHeritage
  };

  Mode mode = Mode::kNormal;
  std::vector<Block> blocks;
  Declarations base;
  std::vector<Routine> routines;
  bool unitInterface = false;  // in a unit's interface section
  // The conditional directives open around the text, innermost last: whether the text
  // is in a branch the analysis passes over, and whether a branch of the condition was
  // followed. {$IFDEF X} and {$IFNDEF X} of a symbol that a {$DEFINE X} or {$UNDEF X}
  // of the listing set are followed as the compiler would; of any other condition the
  // first branch is followed, by assumption: a {$DEFINE} or {$UNDEF} within such a
  // branch sets nothing. skippedBranches counts the branches passed over,
  // assumedBranches those followed by assumption.
  struct Condition {
    bool skipping = false;
    bool followed = false;
    bool assumed = false;
  };
  std::vector<Condition> conditions;
  int skippedBranches = 0;
  int assumedBranches = 0;
  std::unordered_map<std::string, bool> defines;  // symbol, upper case -> defined
  bool classModifier = false;  // CLASS before a routine, VAR or PROPERTY in a type body
  // The first pass of a listing: the model is filled and nothing else is done (no
  // heading registered, no call recorded, no declaration or use of the variable index).
  bool fillOnly = false;
  ModernModel model;
  // The procedure table's entry of each heading listed so far (0: none).
  std::vector<std::int16_t> headingEntries;
  // The names declared where a use may see them: the locals and parameters of the
  // routines open, innermost last, and the unit's own variables and constants.
  std::vector<ModernName> locals;
  // The listing's line of each declaration record and use of the variable index, by
  // their places in the tables, which keep line numbers in 16 bits (0: none kept).
  std::vector<std::int32_t> declarationLines;
  std::vector<std::int32_t> useLines;
  std::unordered_map<std::string, std::string> globals;  // key -> type key
  // Names declared, waiting for the type after their ':'.
  struct Typed {
    std::vector<Name> names;
    model::DeclarationKind kind = model::DeclarationKind::kVariable;
    bool awaiting = false;
    bool inModel = true;  // a prototype's parameters are the body's
    std::string typeKey;  // the type's name so far
  } typed;
  // The unit's heading or a uses clause being read, and the name in it so far.
  enum class Clause : std::uint8_t { kNone, kHeading, kUses } clause = Clause::kNone;
  model::FileKind clauseKind = model::FileKind::kOther;
  std::string clauseName;
  model::Place clausePlace;
  bool clauseAfterIn = false;  // `uses X in 'path'`: the path is no name
  // The names before the '.' of the use being read, left to right.
  std::vector<std::string> chain;
  // The WITH statements whose statement is being read, innermost last: the type of each
  // of its expressions (kNone where it names no type of the listing), the blocks open at
  // its DO, and whether its statement is a block (DO BEGIN ... END).
  struct With {
    std::vector<model::TypeId> types;
    std::size_t blocks = 0;
    bool started = false;  // the statement's first word has come
    bool compound = false;
    int ifs = 0;           // IFs of its simple statement whose ELSE may come
  };
  std::vector<With> withs;
  // The WITH being read up to its DO: its expressions, each a list of names and symbols
  // (a symbol as a text of one character), and the '(' and '[' open among them.
  bool withHeader = false;
  std::vector<std::vector<std::string>> withExpressions;
  int withDepth = 0;

  // The heading being read.
  std::string headingName;
  std::string headingSpelling;
  model::RoutineKind headingKind = model::RoutineKind::kProcedure;
  bool headingClassMethod = false;
  std::uint32_t headingColumn = 0;
  std::string headingSignature;   // as written
  std::string headingTypes;       // the parameters' types, upper case
  std::string headingGroupType;   // the type of the group of parameters being read
  std::string headingModifier;    // VAR, CONST, OUT, CONSTREF of that group
  int headingGroupNames = 0;
  std::uint16_t headingParameters = 0;
  std::uint16_t headingOptional = 0;
  bool headingInType = false;
  bool headingInDefault = false;
  bool headingSignatureSpace = false;  // a blank before the next word of the signature
  bool headingExpectPart = false;
  bool headingIsOperator = false;
  bool headingPrototype = false;
  int headingDepth = 0;        // '(' open in the heading
  int headingGeneric = 0;      // '<' open in the name
  bool headingExpectNames = false;
  std::vector<Name> headingNames;
  int directiveDepth = 0;

  // The type whose body may follow.
  std::string pendingOwner;
  std::string pendingSpelling;
  model::TypeKind pendingKind = model::TypeKind::kOther;
  bool pendingHelper = false;  // HELPER FOR: the helped type comes next
  bool pendingHelped = false;  // and it has come
  std::string pendingParent;   // the parent class, or the helped type, upper case
  bool pendingIsRecord = false;
  bool pendingHeritageDone = false;
  int heritageDepth = 0;

  // The last token met, across lines: a symbol's character or a keyword.
  char previousSymbol = ';';
  Word previousWord = Word::kNone;
  std::string previousIdentifier;  // the identifier before a '.'

  // Each type's first field record.
  std::unordered_map<std::string, std::int32_t> firstField;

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
