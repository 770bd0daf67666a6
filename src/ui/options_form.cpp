// The options form's drawing and editing (see options_form.h).
#include "ui/options_form.h"

#include "driver/run_context.h"
#include "ui/field_editors.h"
#include "ui/key_input.h"
#include "ui/screen_colours.h"
#include "version.h"

namespace corvex {
namespace {

// Where each field's value stands on the form.
constexpr int kNameWidth = 25;
// These places must agree with the labels in DrawOptionsForm: "  File to list <" is 16 characters
// long, so the name starts in column 17.
constexpr int kFileColumn = 17, kFileRow = 4;
// The disk file name is edited inside "<" (column 33) and ">" (column 59); blanking it
// covers both brackets.
constexpr int kDiskColumn = 34, kDiskRow = 8;
// The 25 columns of the name and one for each bracket.
constexpr int kDiskBracketColumn = 33, kDiskBlankWidth = 27;
constexpr int kLevelColumn = 76, kLevelRow = 12, kLevelWidth = 2;
constexpr int kPitchColumn = 27, kPitchRow = 14, kPitchWidth = 3;
// Fields are numbered from 1 to this one. A number above it tells EditOptionsForm that editing is
// over.
constexpr int kLastField = 18;

void WriteAt(ScreenModel& screen, int column, int row, std::string_view text) {
  screen.GotoXY(column, row);
  screen.Write(text);
}

void WriteNumberAt(ScreenModel& screen, int column, int row, long value, int width) {
  screen.GotoXY(column, row);
  screen.WriteNumber(value, width);
}

// "No" carries a blank so that it covers all of an earlier "Yes".
void WriteYesNoAt(ScreenModel& screen, int column, int row, bool value) {
  WriteAt(screen, column, row, value ? "Yes" : "No ");
}

// A name in the 25 columns of its field: its end, marked, when it is longer.
std::string NameInField(const std::string& name) { return FieldText(name, kNameWidth); }

// The limit counts just while program flow is shown; otherwise its columns are blanked, and
// Skipped passes over field 10 in the same case.
void ShowLevelLimit(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  if (ctx.options.showProgramFlow) {
    WriteNumberAt(screen, kLevelColumn, kLevelRow, ctx.options.flowLevelLimit, kLevelWidth);
  } else {
    WriteAt(screen, kLevelColumn, kLevelRow, std::string(kLevelWidth, ' '));
  }
}

void BlankDiskFileName(ScreenModel& screen) {
  WriteAt(screen, kDiskBracketColumn, kDiskRow, std::string(kDiskBlankWidth, ' '));
}

// The disk file name has one geometry in every state: its 25 columns between "<" and
// ">", drawn whole with the form's values, before it is edited and after.
void ShowDiskFileName(ScreenModel& screen, const ListingOptions& options) {
  // With no disk listing the brackets go too, so the form shows no field that cannot be entered.
  if (!options.listToDisk) {
    BlankDiskFileName(screen);
    return;
  }
  // Built by appending: GCC 12 at -O3 warns falsely on "<" + text.
  std::string field(1, '<');
  field += NameInField(options.diskFileName);
  field += '>';
  WriteAt(screen, kDiskBracketColumn, kDiskRow, field);
}

// The Yes/No fields: number, place and option.
struct YesNoField {
  // The number is the field's place in the editing order and its help context as well. The pointer
  // to member lets one loop edit any of these options.
  int number, column, row;
  bool ListingOptions::*option;
};
// A column here is the one after the "(" of the field's label in DrawOptionsForm. "  include
// Headings ?     (" has 26 characters, hence 27 for field 2.
constexpr YesNoField kYesNoFields[] = {
    {2, 27, 7, &ListingOptions::pageHeadings},
    {3, 27, 8, &ListingOptions::listToDisk},
    {5, 27, 9, &ListingOptions::listToScreen},
    {6, 27, 10, &ListingOptions::indexNumbers},
    {7, 27, 11, &ListingOptions::procedureCrossIndex},
    {8, 27, 12, &ListingOptions::listIncludedFiles},
    {9, 55, 12, &ListingOptions::showProgramFlow},
    {11, 27, 13, &ListingOptions::numberLines},
    {13, 55, 14, &ListingOptions::reservedUpperCase},
    {14, 27, 15, &ListingOptions::hiliteReserved},
    {15, 55, 15, &ListingOptions::variableIndex},
    {16, 55, 16, &ListingOptions::showStructure},
};

// The number fields other than the pitch, which is snapped after editing.
struct NumberField {
  int number, column, row, width;
  std::int16_t ListingOptions::*option;
};
// The pitch is typed in through this table like the other numbers; FollowUp then snaps it.
constexpr NumberField kNumberFields[] = {
    {10, kLevelColumn, kLevelRow, kLevelWidth, &ListingOptions::flowLevelLimit},
    {12, kPitchColumn, kPitchRow, kPitchWidth, &ListingOptions::charsPerInch},
    {17, 27, 18, 4, &ListingOptions::startingPage},
    {18, 55, 18, 4, &ListingOptions::endingPage},
};

// Edits one field; returns the key that ended it (lastKeyExtended tells its kind).
unsigned char EditField(RunContext& ctx, int field, const KeySet& endKeys) {
  ListingOptions& options = ctx.options;
  UiState& ui = ctx.ui;
  if (field == 1 || field == 4) {
    // A reference, so that the edited name goes straight back into the options. Names longer than
    // the 25 columns are accepted, up to the default limit of EditTextField.
    std::string& name = field == 1 ? options.sourceFileName : options.diskFileName;
    auto edit =
        EditTextField(ctx, field == 1 ? kFileColumn : kDiskColumn, field == 1 ? kFileRow : kDiskRow,
                      kNameWidth, name, ui.nameChars, endKeys);
    name = std::move(edit.value);
    return edit.key;
  }
  for (const YesNoField& f : kYesNoFields) {
    if (f.number != field) continue;
    const auto edit = EditYesNoField(ctx, f.column, f.row, options.*f.option, MakeKeySet("Yy"),
                                     MakeKeySet("Nn"), endKeys);
    options.*f.option = edit.value;
    return edit.key;
  }
  for (const NumberField& f : kNumberFields) {
    if (f.number != field) continue;
    const auto edit = EditNumberField(ctx, f.column, f.row, f.width, options.*f.option, endKeys);
    // The widest number field has 4 digits, so a typed value is at most 9999 and fits 16 bits.
    options.*f.option = static_cast<std::int16_t>(edit.value);
    return edit.key;
  }
  // The two names and the two tables cover 1 to 18, so a field of the form does not get here. The
  // value is Enter's, which moves forward.
  return 13;
}

// What the form shows again after some fields.
void FollowUp(RunContext& ctx, int field) {
  ScreenModel& screen = ctx.platform.screen;
  // Field 3 decides whether the disk name is shown at all, so its answer must appear on the screen
  // before the next field is chosen.
  if (field == 3 || field == 4) ShowDiskFileName(screen, ctx.options);
  if (field == 9) ShowLevelLimit(ctx);
  if (field == 12) {
    // Snapped in the options first and then written, so the form shows the value that will be used
    // and not the one typed.
    ctx.options.charsPerInch = SnapCharsPerInch(ctx.options.charsPerInch);
    WriteNumberAt(screen, kPitchColumn, kPitchRow, ctx.options.charsPerInch, kPitchWidth);
  }
}

// A field is passed over when the answer just before it in the order makes it meaningless: 4
// depends on 3, and 10 on 9.
bool Skipped(const ListingOptions& options, int field) {
  return (field == 10 && !options.showProgramFlow) || (field == 4 && !options.listToDisk);
}

// The field after `field`, chosen by the key that ended it.
int NextField(const RunContext& ctx, int field, unsigned char key) {
  const bool extended = ctx.ui.lastKeyExtended;
  const bool back =
      (extended && (key == scan_code::kLeft || key == scan_code::kUp)) || key == 11 || key == 5;
  const int step = back ? -1 : 1;
  field += step;
  // One extra step is enough because 4 and 10 are not neighbours. With no disk listing, 3 leads to
  // 5 and 5 leads back to 3.
  if (Skipped(ctx.options, field)) field += step;
  // Going back from the first field stays on it.
  if (field < 1) field = 1;
  // This comes after the other steps so that it overrides them. Moving forward from field 18 gives
  // the same number, 19, and so also ends the editing.
  if (key == 1) field = kLastField + 1;  // ^A accepts the screen
  return field;
}

}  // namespace

// Draws the labels and the command bar but no values. ShowOptionValues must follow, as the
// clearing here wipes whatever values stood on the form.
void DrawOptionsForm(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  screen.SetBackground(colour::kBlue);
  screen.ClearWindow();
  screen.SetColors(colour::kWhite, colour::kBrown);
  screen.Write(std::string("              Pascal Program Corvex   Version ") + kVersion);
  // Fills the rest of the title row with the current background, as the next two lines do for row
  // 2.
  screen.ClearToEndOfLine();
  screen.GotoXY(1, 2);
  screen.ClearToEndOfLine();
  screen.SetColors(colour::kYellow, colour::kBlue);
  WriteAt(screen, 1, 4, "  File to list <                         >");
  WriteAt(screen, 1, 7, "  include Headings ?     (   )");
  WriteAt(screen, 1, 8, "  list to disk ?         (   )");
  WriteAt(screen, 1, 9, "  List to screen ?       (   )");
  WriteAt(screen, 1, 10, "  Index numbers in text  (   )");
  WriteAt(screen, 1, 11, "  Print cross index      (   )");
  WriteAt(screen, 1, 12,
          "  Included files         (   )    Show program flow  (   )  Level limit :");
  WriteAt(screen, 1, 13, "  Number lines           (   )    show reserved words");
  WriteAt(screen, 1, 14, "  Char Per Inch<10,12,17>:            as upper case  (   )");
  WriteAt(screen, 1, 15, "  hilite reserved words  (   )    Variable index?    (   )");
  WriteAt(screen, 1, 16, "  Printer type :");
  screen.SetForeground(colour::kWhite);
  const std::string& type = ctx.codes.printerType;
  // Right-aligned in 15 columns, which puts the "(" of the next label in column 54, just before
  // the value of field 16. The size test keeps the unsigned subtraction from wrapping for a longer
  // name.
  screen.Write(std::string(type.size() < 15 ? 15 - type.size() : 0, ' ') + type);
  screen.SetForeground(colour::kYellow);
  screen.Write("   Show Structure?    (   )");
  WriteAt(screen, 1, 18, "  Starting Page :                 Ending Page :           ");
  ShowCommandBar(ctx);
}

void ShowOptionValues(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  ListingOptions& options = ctx.options;
  // DrawOptionsForm ends with the bar's colours, so the colours of the values are set here.
  screen.SetColors(colour::kRed, colour::kLightGrey);
  WriteAt(screen, kFileColumn, kFileRow, NameInField(options.sourceFileName));
  WriteYesNoAt(screen, 27, 7, options.pageHeadings);
  WriteYesNoAt(screen, 27, 8, options.listToDisk);
  ShowDiskFileName(screen, options);
  // Showing the values also settles this option: a listing to disk turns the one to the screen
  // off. It has to happen before the next line writes the answer.
  if (options.listToDisk) options.listToScreen = false;
  WriteYesNoAt(screen, 27, 9, options.listToScreen);
  WriteYesNoAt(screen, 27, 10, options.indexNumbers);
  WriteYesNoAt(screen, 27, 11, options.procedureCrossIndex);
  WriteYesNoAt(screen, 27, 12, options.listIncludedFiles);
  WriteYesNoAt(screen, 55, 12, options.showProgramFlow);
  ShowLevelLimit(ctx);
  WriteYesNoAt(screen, 27, 13, options.numberLines);
  WriteNumberAt(screen, kPitchColumn, kPitchRow, options.charsPerInch, kPitchWidth);
  WriteYesNoAt(screen, 55, 14, options.reservedUpperCase);
  WriteYesNoAt(screen, 27, 15, options.hiliteReserved);
  WriteYesNoAt(screen, 55, 15, options.variableIndex);
  WriteYesNoAt(screen, 55, 16, options.showStructure);
  WriteNumberAt(screen, 27, 18, options.startingPage, 4);
  WriteNumberAt(screen, 55, 18, options.endingPage, 4);
}

void EditOptionsForm(RunContext& ctx) {
  UiState& ui = ctx.ui;
  ShowEditBar(ctx);
  // Any of these keys ends a field; NextField then decides where it leads.
  const KeySet endKeys = ui.cursorKeys | ui.formKeys;
  ui.helpContext = 1;
  // The help context doubles as the current field number, so Alt-H during an edit opens the help
  // for that field. Do not replace it with a local counter.
  while (ui.helpContext <= kLastField) {
    const int field = ui.helpContext;
    const unsigned char key = EditField(ctx, field, endKeys);
    FollowUp(ctx, field);
    // No key may be read between EditField and this call, since NextField relies on the
    // lastKeyExtended left by the field's last key. It also needs the edited value already stored,
    // to know which fields to skip.
    ui.helpContext = NextField(ctx, field, key);
  }
  ShowCommandBar(ctx);
  // Back to the context that MainMenu starts with.
  ui.helpContext = 0;
}

}  // namespace corvex
