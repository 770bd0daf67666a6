#pragma once

// The modern dialect's view of a line: its comment mask (the classic comments and
// strings, and "//" to the end of the line) and its tokens in program text, each
// identifier told by the Object Pascal keyword it is, if any. The state machine that
// reads the tokens is in analysis.* and the files that share line_analysis.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/word_scan.h"

namespace corvex {

// Builds the mask of a line into `mask`, carrying open comments in `state`.
void ModernCommentMaskInto(std::string_view line, CommentState& state, std::string& mask);

enum class Word : std::uint8_t {
  kNone,  // an identifier that is no keyword here
  kAbsolute, kAsm, kAutomated, kBegin, kCase, kClass, kConst, kConstref, kConstructor,
  kDestructor, kDispinterface, kEnd, kExcept, kExports, kExternal, kFinalization, kFinally,
  kForward, kFunction, kGeneric, kImplementation, kInherited, kInitialization, kInterface, kLabel,
  kLibrary, kObject, kOf, kOperator, kOut, kPacked, kPrivate, kProcedure, kProgram,
  kProperty, kProtected, kPublic, kPublished, kRecord, kRepeat, kResourcestring, kStrict,
  kThreadvar, kTo, kTry, kType, kUnit, kUntil, kUses, kVar, kReference,
};

// kDirective: a conditional compilation directive in braces; its symbol is 'I' for
// {$IF...}, {$IFDEF ...}, {$IFNDEF ...}, {$IFOPT ...}, 'E' for {$ELSE} and {$ELSEIF ...},
// 'N' for {$ENDIF} and {$IFEND}.
enum class TokenKind : std::uint8_t { kIdentifier, kNumber, kSymbol, kDirective };

struct Token {
  std::uint16_t begin;  // byte index in the line
  std::uint16_t end;
  TokenKind kind;
  Word word;    // identifiers only
  char symbol;  // symbols only: the character
};

// The tokens of the line's program text (mask '0') and its conditional directives,
// left to right. `upper` is the line
// in upper case. A word split by a comment is two tokens.
void ModernTokens(std::string_view upper, std::string_view mask, std::vector<Token>& tokens);

// Of the tokens ModernTokens finds, the keywords alone: the first pass reads no more of
// a line of statements. The line holds no conditional directive.
void ModernKeywordTokens(std::string_view upper, std::string_view mask, std::vector<Token>& tokens);

// The keyword an upper-case identifier is, or kNone.
Word ModernWordOf(std::string_view upper);

}  // namespace corvex
