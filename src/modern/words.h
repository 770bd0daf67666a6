#pragma once

// The reserved words of the modern dialect: the classic table and the words Object
// Pascal adds (class, try, property, unit, the routine directives, ...). The marking of
// a modern listing asks this table; what a word does is the modern analysis's business.

#include "analysis/reserved_words.h"

namespace corvex {

void FillModernReservedWords(ReservedWordTable& table);

}  // namespace corvex
