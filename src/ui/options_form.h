// The options form: its fixed text, its values and their editing. The options are
// driver/options'.
#pragma once

namespace corvex {

struct RunContext;

// Draws the fixed text of the options form and then the command bar; leaves black on
// green as the current colours.
void DrawOptionsForm(RunContext& ctx);
// Writes every option value into its place on the form, in red on light grey, which
// it leaves as the current colours. A listing to disk turns the listing to the screen off.
void ShowOptionValues(RunContext& ctx);
// Edits the form field by field, from field 1, until ^A or a move forward from the
// last field; then draws the command bar and sets helpContext back to 0.
void EditOptionsForm(RunContext& ctx);

}  // namespace corvex
