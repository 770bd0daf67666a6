// The editors of the options form's fields: text, number and yes/no. The form's layout
// is ui/options_form's.
#pragma once

#include <string>

#include "ui/ui_state.h"

namespace corvex {

struct RunContext;

// What a field editor hands back: the new value and the key that ended the field.
// lastKeyExtended (UiState) tells whether that key was an extended key's scan code.
template <typename Value>
struct FieldEdit {
  Value value;
  unsigned char key;
};

// A text in the `width` columns of its field: filled with blanks, or, when it is
// longer, its end behind the mark kLongTextMark in the first column.
inline constexpr char kLongTextMark = '\xae';  // the code page 437 character <<
std::string FieldText(const std::string& text, int width);

// Edits a text of at most `limit` characters at (column, row), in a field `width`
// columns wide (FieldText shows a longer one). What is typed replaces the value;
// typing nothing keeps it. Only `allowed` characters are taken; backspace, ^S and Left
// take the last typed one back.
FieldEdit<std::string> EditTextField(RunContext& ctx, int column, int row, int width,
                                     const std::string& value, const KeySet& allowed,
                                     const KeySet& endKeys, std::size_t limit = 80);

// Edits a Yes/No value at (column, row): a yes or no key sets it and ends the field,
// an ending key or an extended key ends it unchanged.
FieldEdit<bool> EditYesNoField(RunContext& ctx, int column, int row, bool value,
                               const KeySet& yesKeys, const KeySet& noKeys, const KeySet& endKeys);

// Edits a whole number of at most `width` digits at (column, row), shown right-aligned.
FieldEdit<int> EditNumberField(RunContext& ctx, int column, int row, int width, int value,
                               const KeySet& endKeys);

}  // namespace corvex
