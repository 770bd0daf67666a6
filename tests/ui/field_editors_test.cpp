#include "ui/field_editors.h"

#include "driver/run_context.h"
#include "ui/ui_fixture.h"

namespace corvex::testing {
namespace {

class FieldEditors : public UiTest {
 protected:
  FieldEditors() {
    endKeys = ctx.ui.cursorKeys | ctx.ui.formKeys;
    // Foreground 4 on background 7 is the attribute 0x74 that a later test expects in the field.
    world.screen.SetColors(4, 7);
  }
  // The text field of the form's first row, showing `old` as the form does.
  FieldEdit<std::string> EditName(std::string_view keys, const std::string& old = "old.pas") {
    world.screen.GotoXY(17, 4);
    // Padding to the full 25 columns clears what an earlier edit left. `old` may not be longer
    // than 25, as the subtraction is unsigned.
    world.screen.Write(old + std::string(25 - old.size(), ' '));
    Type(keys);
    auto edit = EditTextField(ctx, 17, 4, 25, old, ctx.ui.nameChars, endKeys);
    // A key left over would mean that the editor ended too early.
    EXPECT_TRUE(world.keys.empty());
    return edit;
  }
  // Columns count from 1 and string places from 0, so column 17 is place 16.
  std::string Field() const { return world.screen.RowText(4).substr(16, 25); }

  KeySet endKeys;
};

TEST_F(FieldEditors, TextTypedReplacesTheValue) {
  const auto edit = EditName("new.pas\r");
  EXPECT_EQ(edit.value, "new.pas");
  EXPECT_EQ(edit.key, 13);
  EXPECT_FALSE(ctx.ui.lastKeyExtended);
  EXPECT_EQ(Field(), "new.pas                  ");
  EXPECT_EQ(Cell(17, 4).attribute, 0x74);
}

TEST_F(FieldEditors, TextLeftWithoutTypingOrWithEverythingTakenBackKeepsTheValue) {
  EXPECT_EQ(EditName("\r").value, "old.pas");
  // Backspace removes "b", ^S removes "a", and Esc then ends an empty entry, which counts as
  // nothing typed.
  EXPECT_EQ(EditName("ab\x08\x13\x1b").value, "old.pas");  // backspace and ^S take back
  EXPECT_EQ(Field(), "old.pas                  ");
}

TEST_F(FieldEditors, TheFirstTypedCharacterBlanksTheRestOfTheField) {
  world.screen.GotoXY(17, 4);
  world.screen.Write("a-long-old-name.pas");
  Type("x");  // the script ends while the editor waits for its second key
  // The exception leaves no result to look at, so the screen and the cursor are the only evidence
  // of the unfinished edit.
  EXPECT_THROW(EditTextField(ctx, 17, 4, 25, "a-long-old-name.pas", ctx.ui.nameChars, endKeys),
               KeyScriptExhausted);
  EXPECT_EQ(Field(), "x                        ");
  EXPECT_EQ(world.screen.CursorColumn(), 18);
}

// Typed text may run past the field, which then shows its end behind the mark; only
// name characters are taken.
TEST_F(FieldEditors, TextRunsPastItsWidthAndTakesOnlyNameCharacters) {
  const auto edit = EditName("{|}~" + std::string(24, 'a') + "bc\r");
  EXPECT_EQ(edit.value, std::string(24, 'a') + "bc");
  EXPECT_EQ(Field(), "\xae" + std::string(22, 'a') + "bc");
  EXPECT_EQ(EditName(std::string(30, 'a') + "\x08\x08\x08\x08\x08\x08\r").value, std::string(24, 'a'));
  EXPECT_EQ(Field(), std::string(24, 'a') + " ");
  EXPECT_EQ(EditName(" z\x7f\r").value, " z");  // the blank and "z" are the ends of the set
}

TEST_F(FieldEditors, LeftTakesBackTheLastCharacterAndEndsTheField) {
  auto edit = EditName("abc" + Extended(75));
  EXPECT_EQ(edit.value, "ab");
  EXPECT_EQ(edit.key, 'K');
  EXPECT_TRUE(ctx.ui.lastKeyExtended);
  EXPECT_EQ(Field(), "ab                       ");
  // With nothing typed there is nothing to take back: the old "ab" stays whole and does not become
  // "a".
  edit = EditName(Extended(75), "ab");
  EXPECT_EQ(edit.value, "ab");
  EXPECT_TRUE(ctx.ui.lastKeyExtended);
}

TEST_F(FieldEditors, UpEndsTheFieldWithoutTakingBack) {
  const auto edit = EditName("abc" + Extended(72));
  EXPECT_EQ(edit.value, "abc");
  EXPECT_EQ(edit.key, 'H');
  EXPECT_TRUE(ctx.ui.lastKeyExtended);
}

TEST_F(FieldEditors, BackspaceErasesOnTheScreen) {
  world.screen.GotoXY(17, 4);
  Type("abc\x08");
  // Typed apart from the backspace because "\x08d" in one literal would be the single byte 0x8D.
  Type("d\r");
  const auto edit = EditTextField(ctx, 17, 4, 25, "old", ctx.ui.nameChars, endKeys);
  EXPECT_EQ(edit.value, "abd");
  EXPECT_EQ(Field(), "abd                      ");
}

TEST_F(FieldEditors, EveryEndingKeyEndsATextField) {
  for (const char key : std::string("\x01\x04\x05\x0a\x0b\x0c\x0d\x18")) {
    const auto edit = EditName(std::string("q") + key);
    EXPECT_EQ(edit.key, static_cast<unsigned char>(key));
    EXPECT_EQ(edit.value, "q");
  }
}

class YesNo : public FieldEditors {
 protected:
  // Unlike EditName, this writes no old value to the screen first.
  FieldEdit<bool> Edit(std::string_view keys, bool old) {
    Type(keys);
    auto edit = EditYesNoField(ctx, 27, 7, old, MakeKeySet("Yy"), MakeKeySet("Nn"), endKeys);
    EXPECT_TRUE(world.keys.empty());
    return edit;
  }
  std::string Shown() const { return world.screen.RowText(7).substr(26, 3); }
};

TEST_F(YesNo, AYesOrNoKeySetsTheValueAndEndsTheField) {
  auto edit = Edit("y", false);
  EXPECT_TRUE(edit.value);
  EXPECT_EQ(edit.key, 'y');
  EXPECT_EQ(Shown(), "Yes");
  // "No " carries a blank so that it covers all of the "Yes" left by the edit before.
  edit = Edit("N", true);
  EXPECT_FALSE(edit.value);
  EXPECT_EQ(Shown(), "No ");
}

TEST_F(YesNo, OtherKeysDoNothingAndEndingKeysKeepTheValue) {
  auto edit = Edit(" \x08x\r", true);
  EXPECT_TRUE(edit.value);
  EXPECT_EQ(edit.key, 13);
  EXPECT_EQ(Shown(), "Yes");
  edit = Edit("\x1b", false);  // Esc alone
  EXPECT_FALSE(edit.value);
  EXPECT_EQ(edit.key, 27);
}

// The extended flag has to outweigh the yes and no sets; otherwise this key would turn false into
// true.
TEST_F(YesNo, AnExtendedKeyEndsTheFieldUnchangedEvenWhenItsCodeIsAYesKey) {
  const auto edit = Edit(Extended('Y'), false);  // Shift-F6 has the scan code of "Y"
  EXPECT_FALSE(edit.value);
  EXPECT_EQ(edit.key, 'Y');
  EXPECT_TRUE(ctx.ui.lastKeyExtended);
}

class Number : public FieldEditors {
 protected:
  FieldEdit<int> Edit(std::string_view keys, int old, int width = 4) {
    world.screen.GotoXY(27, 18);
    world.screen.WriteNumber(old, width);
    Type(keys);
    auto edit = EditNumberField(ctx, 27, 18, width, old, endKeys);
    EXPECT_TRUE(world.keys.empty());
    return edit;
  }
  std::string Shown(int width = 4) const {
    return world.screen.RowText(18).substr(26, static_cast<std::size_t>(width));
  }
};

TEST_F(Number, DigitsReplaceTheValueAndShowRightAligned) {
  // The digits are read as a number and redrawn from it, so the leading zeros vanish.
  EXPECT_EQ(Edit("007\r", 1).value, 7);
  EXPECT_EQ(Shown(), "   7");
  EXPECT_EQ(Edit("12345\r", 1).value, 1234);  // a fifth digit is dropped
  EXPECT_EQ(Shown(), "1234");
  EXPECT_EQ(Edit("9x-9.\r", 1).value, 99);  // only digits are taken
}

TEST_F(Number, NothingTypedOrAllTakenBackKeepsTheValue) {
  EXPECT_EQ(Edit("\r", 9999).value, 9999);
  // ^S removes the 5, and the empty entry gives back 42, not 0.
  EXPECT_EQ(Edit("5\x13\r", 42).value, 42);
  EXPECT_EQ(Shown(), "  42");
}

TEST_F(Number, LeftTakesBackAndEnds) {
  const auto edit = Edit("12" + Extended(75), 3, 3);
  EXPECT_EQ(edit.value, 1);
  EXPECT_EQ(edit.key, 'K');
  EXPECT_EQ(Shown(3), "  1");
}

TEST_F(Number, TheFirstDigitBlanksTheOldValue) {
  world.screen.GotoXY(27, 18);
  world.screen.WriteNumber(9999, 4);
  Type("5");
  EXPECT_THROW(EditNumberField(ctx, 27, 18, 4, 9999, endKeys), KeyScriptExhausted);
  // While typing goes on the digits stand at the left; they move to the right only once the field
  // ends.
  EXPECT_EQ(Shown(), "5   ");
  EXPECT_EQ(world.screen.CursorColumn(), 28);  // waiting after the typed digit
}

}  // namespace
}  // namespace corvex::testing
