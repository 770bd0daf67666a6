#include "ui/options_form.h"

#include <vector>

#include "driver/run_context.h"
#include "ui/main_menu.h"
#include "ui/ui_fixture.h"
#include "version.h"

namespace corvex::testing {
namespace {

// The colours of the form, one letter per attribute.
char ColourLetter(std::uint8_t attribute) {
  switch (attribute) {
    case 0x6F: return 'T';  // white on brown: the title band
    case 0x17: return '.';  // cleared blue (light grey on blue, the colour the screen had)
    case 0x1E: return 'y';  // yellow on blue: the labels
    case 0x1F: return 'w';  // white on blue: the printer type
    case 0x74: return 'v';  // red on light grey: the values
    case 0x2E: return 'g';  // cleared green (yellow on green, the colour the labels left)
    case 0x20: return 'k';  // black on green
    case 0x2F: return 'W';  // white on green
    case 0x24: return 'r';  // red on green
    default: return '?';
  }
}

// "16y25v" stands for 16 'y' and 25 'v'.
std::string Expand(std::string_view runs) {
  std::string letters;
  int count = 0;
  for (const char c : runs) {
    if (c >= '0' && c <= '9') {
      count = count * 10 + (c - '0');
    } else {
      letters.append(static_cast<std::size_t>(count), c);
      count = 0;
    }
  }
  return letters;
}

std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(ScreenModel::kColumns, ' ');
  return row;
}

using OptionsForm = UiTest;

TEST_F(OptionsForm, TheFormAsTheMenuFirstShowsIt) {
  ctx.commandLine.file = "inventory.pas";
  Type("Q");
  MainMenu(ctx);

  struct Row {
    std::string_view text;
    std::string_view colours;
  };
  const std::string title = std::string("              Pascal Program Corvex   Version ") + corvex::kVersion;
  const Row expected[25] = {
      {title, "80T"},
      {"", "80T"},
      {"", "80."},
      {"  File to list <inventory.pas            >", "16y25v1y38."},
      {"", "80."},
      {"", "80."},
      {"  include Headings ?     (Yes)", "26y3v1y50."},
      {"  list to disk ?         (No )", "26y3v1y2.27v21."},
      {"  List to screen ?       (No )", "26y3v1y50."},
      {"  Index numbers in text  (Yes)", "26y3v1y50."},
      {"  Print cross index      (Yes)", "26y3v1y50."},
      {"  Included files         (Yes)    Show program flow  (No )  Level limit :",
       "26y3v1y24y3v1y15y2.2v3."},
      {"  Number lines           (Yes)    show reserved words", "26y3v1y23y27."},
      {"  Char Per Inch<10,12,17>: 17         as upper case  (Yes)", "26y3v25y3v1y22."},
      {"  hilite reserved words  (No )    Variable index?    (No )", "26y3v25y3v1y22."},
      {"  Printer type :     ProPrinter   Show Structure?    (Yes)", "16y15w23y3v1y22."},
      {"", "80."},
      {"  Starting Page :            1    Ending Page :       9999", "26y4v24y4v22."},
      {"", "80."},
      {" Options:   Edit      Print      Alt-Help", "12k1W9k1W10k5W3k39g"},
      {"            Quit      Dir", "12k1r9k1W2k55g"},
      {"", "80g"},
      {"            Command >", "21k59g"},
      {"", "80g"},
      {"", "80g"},
  };
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    std::string colours;
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      colours += ColourLetter(Cell(column, row).attribute);
    }
    EXPECT_EQ(world.screen.RowText(row), Padded(expected[row - 1].text)) << "row " << row;
    EXPECT_EQ(colours, Expand(expected[row - 1].colours)) << "row " << row;
  }
  EXPECT_EQ(ctx.ui.menuCommand, 'Q');
  EXPECT_EQ(world.screen.attribute(), 0x0F);  // white on black when the menu returns
}

TEST_F(OptionsForm, ValuesOfAListingToDiskWithFlow) {
  ctx.options.listToDisk = true;
  ctx.options.listToScreen = true;
  ctx.options.diskFileName = "OUT.LST";
  ctx.options.showProgramFlow = true;
  ctx.options.flowLevelLimit = 4;
  ctx.options.charsPerInch = 10;
  ctx.options.startingPage = 12;
  ctx.options.endingPage = 345;
  DrawOptionsForm(ctx);
  ShowOptionValues(ctx);
  EXPECT_EQ(Row(8), "  list to disk ?         (Yes)  <OUT.LST                  >");
  EXPECT_EQ(Row(9), "  List to screen ?       (No )");  // a disk listing turns the screen off
  EXPECT_FALSE(ctx.options.listToScreen);
  EXPECT_EQ(Row(12),
            "  Included files         (Yes)    Show program flow  (Yes)  Level limit :   4");
  EXPECT_EQ(Row(14), "  Char Per Inch<10,12,17>: 10         as upper case  (Yes)");
  EXPECT_EQ(Row(18), "  Starting Page :           12    Ending Page :        345");
  EXPECT_EQ(Cell(33, 8).attribute, 0x74);
  EXPECT_EQ(Cell(59, 8).attribute, 0x74);
  EXPECT_EQ(world.screen.attribute(), 0x74);
}

// A name longer than its field shows its end, behind a mark in the field's first column.
TEST_F(OptionsForm, LongNamesShowTheirEndMarked) {
  ctx.options.sourceFileName = std::string(30, 'a') + "/prog.pas";
  ctx.options.listToDisk = true;
  ctx.options.diskFileName = std::string(40, 'b');
  DrawOptionsForm(ctx);
  ShowOptionValues(ctx);
  EXPECT_EQ(Row(4), "  File to list <\xae" + std::string(15, 'a') + "/prog.pas>");
  EXPECT_EQ(Row(8), "  list to disk ?         (Yes)  <\xae" + std::string(24, 'b') + ">");
  EXPECT_EQ(ctx.options.sourceFileName, std::string(30, 'a') + "/prog.pas");  // the value stays whole
}

// Passes keys on from the script and notes the field (helpContext) in which each
// byte was read, and what the screen showed then.
class FieldRecorder : public KeyboardDevice {
 public:
  FieldRecorder(ScriptedKeyboard& keys, const ScreenModel& screen) : keys_(keys), screen_(screen) {}
  void Watch(const UiState* ui) { ui_ = ui; }
  bool KeyReady() override { return keys_.KeyReady(); }
  std::uint8_t ReadByte() override {
    fields.push_back(ui_->helpContext);
    screens.push_back(screen_.Save());
    return keys_.ReadByte();
  }
  std::vector<int> fields;
  std::vector<ScreenModel::Cells> screens;

 private:
  ScriptedKeyboard& keys_;
  const ScreenModel& screen_;
  const UiState* ui_ = nullptr;
};

class FormEditing : public UiTest {
 protected:
  FormEditing()
      : recorder(world.keys, world.screen),
        form(Platform{world.screen, recorder, world.files, world.devices, world.clock,
                      world.environment, world.heap}) {
    recorder.Watch(&form.ui);
    BuildKeySets(form.ui);
    DrawOptionsForm(form);
    ShowOptionValues(form);
  }
  // Edits the form with the typed keys, which must all be used; returns the fields in
  // which the bytes were read.
  std::vector<int> Edit(std::string_view keys) {
    Type(keys);
    EditOptionsForm(form);
    EXPECT_TRUE(world.keys.empty());
    return recorder.fields;
  }

  FieldRecorder recorder;
  RunContext form;
};

TEST_F(FormEditing, EnterWalksForwardSkippingTheDiskNameAndTheLevelLimit) {
  const std::vector<int> fields = Edit(std::string(16, '\r'));
  EXPECT_EQ(fields, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(form.ui.helpContext, 0);
  EXPECT_EQ(Row(20), " Options:   Edit      Print      Alt-Help");  // the command bar is back
  EXPECT_EQ(Row(23), "            Command >");
}

TEST_F(FormEditing, BackwardKeysSkipTooAndStopAtTheFirstField) {
  // ^X forward to field 11, ^E and ^K back to field 1, Up and Left stay there, ^A leaves.
  const std::string keys = std::string(8, '\x18') + std::string(4, '\x05') +
                           std::string(4, '\x0b') + Extended(scan_code::kUp) +
                           Extended(scan_code::kLeft) + "\x01";
  const std::vector<int> fields = Edit(keys);
  // An extended key is read as two bytes, so its field shows twice.
  EXPECT_EQ(fields,
            (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 11, 9, 8, 7, 6, 5, 3, 2, 1, 1, 1, 1, 1}));
}

TEST_F(FormEditing, NoFieldIsSkippedWhenDiskAndFlowAreYes) {
  // Field 3 set to Yes, the disk name kept, field 9 set to Yes, ^A in field 10.
  const std::vector<int> fields = Edit("\r\ry\r\r\r\r\ry\x01");
  EXPECT_EQ(fields, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(form.options.listToDisk);
  EXPECT_TRUE(form.options.showProgramFlow);
  // The level limit showed as soon as field 9 was left.
  const ScreenModel::Cells& atField10 = recorder.screens.back();
  EXPECT_EQ(atField10[11 * 80 + 75].character, '9');
  EXPECT_EQ(atField10[11 * 80 + 76].character, '9');
}

TEST_F(FormEditing, BackwardOverTheDiskNameAndLevelLimitWhenYes) {
  form.options.listToDisk = true;
  form.options.showProgramFlow = true;
  // Forward to field 11, then Up to 10, 9, ..., 4, 3; ^A.
  std::string keys = std::string(10, '\r');
  for (int i = 0; i < 8; ++i) keys += Extended(scan_code::kUp);
  keys += "\x01";
  const std::vector<int> fields = Edit(keys);
  EXPECT_EQ(fields, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 10, 10,
                                      9, 9, 8, 8, 7, 7, 6, 6, 5, 5,  4,  4,  3}));
}

TEST_F(FormEditing, TurningTheDiskListingOffBlanksItsName) {
  form.options.listToDisk = true;
  DrawOptionsForm(form);
  ShowOptionValues(form);
  EXPECT_EQ(Row(8), "  list to disk ?         (Yes)  <Data.lst                 >");
  const std::vector<int> fields = Edit("\r\rn\x01");
  EXPECT_EQ(fields, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(Row(8), "  list to disk ?         (No )");
  for (int column = 33; column <= 59; ++column) EXPECT_EQ(Cell(column, 8).attribute, 0x74);
  EXPECT_EQ(Background(Cell(60, 8)), 1);  // blue again after the bracket
}

// The disk file name stands between its brackets in every state: after field 3 turns
// the disk listing on, while it is edited and after.
TEST_F(FormEditing, TheDiskFileNameKeepsItsBrackets) {
  const auto rowOf = [](const ScreenModel::Cells& cells, int row) {
    std::string text;
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      text.push_back(static_cast<char>(
          cells[static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + column - 1)].character));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  const std::string bracketed = "  list to disk ?         (Yes)  <Data.lst                 >";
  const std::vector<int> fields = Edit("\r\ry\r\x01");
  ASSERT_EQ(fields, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rowOf(recorder.screens[3], 8), bracketed);  // field 4 waits for its first key
  EXPECT_EQ(rowOf(recorder.screens[4], 8), bracketed);  // and after it
  EXPECT_EQ(Row(8), bracketed);
}

TEST_F(FormEditing, TurningTheFlowOffBlanksTheLevelLimit) {
  form.options.showProgramFlow = true;
  ShowOptionValues(form);
  EXPECT_EQ(world.screen.RowText(12).substr(75, 2), "99");
  Edit("\r\r\r\r\r\r\rn\x01");
  EXPECT_FALSE(form.options.showProgramFlow);
  EXPECT_EQ(world.screen.RowText(12).substr(75, 2), "  ");
}

TEST_F(FormEditing, CharPerInchSnapsToTheNearestPitchBelow) {
  const struct {
    std::string_view typed;
    std::int16_t pitch;
    std::string_view shown;
  } cases[] = {{"8", 10, " 10"},   {"11", 12, " 12"}, {"14", 12, " 12"}, {"15", 17, " 17"},
               {"999", 17, " 17"}, {"0", 10, " 10"},  {"", 17, " 17"},   {"12", 12, " 12"}};
  for (const auto& c : cases) {
    form.options.charsPerInch = 17;
    // Fields 1, 2, 3, 5, 6, 7, 8, 9 and 11 with Enter, then the pitch, then ^A.
    Edit(std::string(9, '\r') + std::string(c.typed) + "\x01");
    EXPECT_EQ(form.options.charsPerInch, c.pitch) << c.typed;
    EXPECT_EQ(world.screen.RowText(14).substr(26, 3), c.shown) << c.typed;
    recorder.fields.clear();
  }
}

TEST_F(FormEditing, CtrlALeavesAtOnceWithTheTypedValueKept) {
  const std::vector<int> fields = Edit("prog.pas\x01");
  EXPECT_EQ(fields.size(), 9u);
  EXPECT_EQ(fields.back(), 1);
  EXPECT_EQ(form.options.sourceFileName, "prog.pas");
  EXPECT_EQ(Row(4), "  File to list <prog.pas                 >");
  EXPECT_EQ(form.ui.helpContext, 0);
}

TEST_F(FormEditing, EscAndTheOtherEndingKeysMoveForwardLikeEnter) {
  // Esc (alone), ^D, ^J, ^L, ^X, a Yes key, Right and Down: forward one field each.
  Type("\x1b");
  Type("\x04", 1);
  const std::string rest = std::string("\x0a\x0c\x18y") + Extended(scan_code::kRight) +
                           Extended(scan_code::kDown) + std::string(8, '\r');
  const std::vector<int> fields = Edit(rest);
  EXPECT_EQ(fields,
            (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 8, 9, 9, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_TRUE(form.options.procedureCrossIndex);
}

}  // namespace
}  // namespace corvex::testing
