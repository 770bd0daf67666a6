#include "ui/help_screens.h"

#include <vector>

#include "driver/run_context.h"
#include "ui/field_editors.h"
#include "ui/options_form.h"
#include "ui/ui_fixture.h"
#include "version.h"

namespace corvex::testing {
namespace {

// One row of expected text, which starts at column 1 and so includes its leading blanks. Rows
// count from 1. The colour is the foreground alone, because the background is the same for a whole
// page and is passed to ExpectPage.
struct Line {
  int row;
  int colour;
  std::string_view text;
};
// A page carries the number of the first field that shows it. Fields 3 and 4 share page 3, for
// example, so the table has no page 4.
struct Page {
  int number;  // 0: the main menu help
  // The prompt has to be the last entry, since the cursor check takes lines.back() as the prompt.
  // Rows left out of the list are expected to be blank.
  std::vector<Line> lines;
};

// Every help text with its row and colour.
const Page kPages[] = {
    {0,
     {
         {15, 15, "Main menu options: "},
         {17, 14, "   D isk directory --- will list the files available on the current disk"},
         {18, 14, "                       drive and directory path "},
         {19, 14, "   E dit           --- allows editing (changing) any of the defaults provided"},
         {20, 14, "                       with the main program"},
         {21, 14, "   P rint          --- will print the file using the parameters shown"},
         {23, 14, "   Q uit           --- will end the program"},
         {25, 14, "        Press any key to continue ... "},
     }},
    {1,
     {
         {4, 0, "         Help        ( File Name )"},
         {6, 1, "The file name which you want to list including the drive and path"},
         {8, 1, "   examples:   a:\\corvex\\corvex34.pas"},
         {9, 1, "               corvex34.pas  "},
         {11, 1, "   Note: the second example will use the default drive and path directory"},
         {13, 1, "All of the included files ({$I  filename.ext}) will use the default"},
         {14, 1, "directory.  Therefore log onto this drive and directory path"},
         {15, 1, "prior to running the program."},
         {18, 1, " Press            \"Pg Dn\" for next screen ... or   \"ESC\" to exit"},
     }},
    {2,
     {
         {4, 0, "         Help        ( headings )"},
         {6, 0, "The headings in the listing are 3 or 4 lines of information about the"},
         {7, 0, "program being listed, the include files, the date and time of the listing"},
         {8, 0, "and the corvex header."},
         {10, 4, "    Listing Program for Pascal Programs                           Page  1"},
         {11, 4, "    Date: 18 Aug 1986                                  Time : 9:15:22  am"},
         {12, 4, "    Listing file : corvex34.pas"},
         {13, 4, "    Included file: help.pas"},
         {15, 0, "To include this information answer this question \"Y\" otherwise answer \"N\""},
         {18, 0, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {3,
     {
         {4, 0, "         Help        ( List to disk )"},
         {6, 1, "When the output to the printer is not required, or desirable, then you"},
         {7, 1, "can select a disk file as the destination of the file.  To do this, answer"},
         {8, 1, "\"Y\" to the question and enter the destination file name (including drive and"},
         {9, 1, "path) to where the output should be sent."},
         {11, 1, "to send the output to another location (printer or screen) then answer \"N\""},
         {12, 1, "and the entering of the file name is bypassed. "},
         {18, 1, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {5,
     {
         {4, 0, "         Help        ( List to Screen )"},
         {6, 4, "The output of the program can also be sent to the screen which will allow"},
         {7, 4, "you to preview what the listing will look like on your printer.  This is"},
         {8, 4, "included mainly as a debugging tool and is not anticipated to be used much,"},
         {9, 4, "however, there was no reason to remove it."},
         {18, 4, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {6,
     {
         {4, 0, "         Help        ( index in text and Print cross index )"},
         {6, 1, "When your programs begin to cover many pages, the location of the called"},
         {7, 1, "Procedures and functions can become very confusing.  Therefore two methods"},
         {8, 1, "were developed to aid the programmer in finding the locations of his code."},
         {10, 1, "The first is to develop a cross-index of each procedure and where it is called"},
         {11, 1, "This is printed out at the end of the listing."},
         {13, 1, "In addition, to allow better tracing of your code, the page number of the"},
         {14, 1, "procedure called can be inserted in the text as it is printed.  This allows"},
         {15, 1, "very quick tracing of your code."},
         {16, 4, "  Example:   j := finder{pg13}(x,y)  function Finder is located on page 13"},
         {18, 1, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {8,
     {
         {4, 0, "         Help        ( Include files )"},
         {6, 1, "This option will allow you to print out the main body of your program, without"},
         {7, 1, "including the already debugged included source code"},
         {18, 1, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {9,
     {
         {4, 0, "         Help        ( Flow diagrams)"},
         {6, 0, "  Will print a flow picture at the end of the printout.  You can limit"},
         {7, 0, "  the depth of the flow printout.  Typically a level of 4 or 5 will be"},
         {8, 0, "  enough to show the major flows."},
         {10, 0, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {11,
     {
         {4, 0, "         Help        ( Number lines )"},
         {6, 0, "The lines of source code are numbered as they are printed.  In addition, the"},
         {7, 0, "included files are also numbered as they are printed.  This takes up space"},
         {8, 0, "at the left side of the paper which could be saved if you desire."},
         {10, 0, "   Example    1001    13     j := flight{pg15}(x,y);  "},
         {12, 0, "                                  1001  is the global line number"},
         {13, 0, "                                    13  is the included file line number"},
         {18, 0, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {12,
     {
         {4, 0, "         Help        ( Character Size )"},
         {6, 0, "The character size can be chosen to be one of the 3 most common type sizes."},
         {7, 0, " Simply enter the size (one of the ones shown) and press <RETURN>"},
         {18, 0, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {13,
     {
         {4, 0, "         Help     ( Marking Reserved words )"},
         {6, 1, "This will allow you to more easily see the reserved words by either"},
         {7, 1, "making them all upper case charactors or by Double striking them, or both!"},
         {9, 1, "Actually, you can use any printer mode for marking these reserved words,"},
         {10, 1, "using the install program.  For Double strike on and Double strike off, just"},
         {11, 1, "enter the command sequence for the mode you wish to use."},
         {18, 1, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {15,
     {
         {4, 0, "         Help        ( Variable index )"},
         {6, 1, "Each variable and constant in the program can be indexed by name,type"},
         {7, 1, "whether it is local or global, and location.  The results are"},
         {8, 1, "printed out at the end of the listing.  The output consists of three"},
         {9, 1, "reports.  Global variables and Local variables are on separate lists,"},
         {10, 1, "Plus an all inclusive cross-index of each variable (global and local) "},
         {11, 1, "giving the line number, where it is declared, and the line number for "},
         {12, 1, "each usage in the program."},
         {14, 1, "This option is defaulted off which speeds up the program.  "},
         {18, 1, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {16,
     {
         {4, 0, "         Help        ( Show structure )"},
         {6, 0, "This is the most powerful part of this listing package.  It allows you to"},
         {7, 0, "see what the structure of your program really looks like."},
         {9, 0, "   example :   +--   begin"},
         {10, 0, "               |+--  repeat"},
         {11, 0, "               ||        write ('test');"},
         {12, 0, "               |+--      until end;  "},
         {13, 0, "               |     writeln ('next item');"},
         {14, 0, "               +--   end;   "},
         {16, 0, "This option is defaulted on"},
         {18, 0, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
     }},
    {17,
     {
         {4, 0, "         Help        ( Page numbers )"},
         {6, 4, "The Starting and Ending pages (inclusive) can be changed so as to print"},
         {7, 4, "only part of your program.  The program will still number and include files"},
         {8, 4, "the same as always so there will be no confusion as to which part of the"},
         {9, 4, "program will get listed."},
         {18, 4, " Press \"Pg Up\"        for Previous screen ... or   \"ESC\" to exit"},
     }},
};

// Finds a page by its own number, not by field: field 4 must first be mapped to page 3. A number
// without a page gives the main menu help, so callers pass numbers that are in the table. The
// reference points into kPages and stays valid for the whole run.
const Page& PageNumbered(int number) {
  for (const Page& page : kPages) {
    if (page.number == number) return page;
  }
  return kPages[0];
}

// Checks rows top..bottom against a page: its lines in their colours on `background`,
// every other cell blank on that background.
void ExpectPage(const ScreenModel& screen, const Page& page, int top, int bottom, int background) {
  // Both ends are included, so 3 and 19 check seventeen rows. Rows outside the range are left to
  // the caller.
  for (int row = top; row <= bottom; ++row) {
    const Line* line = nullptr;
    for (const Line& l : page.lines) {
      if (l.row == row) line = &l;
    }
    std::string text(line ? line->text : "");
    // RowText gives the full width of the row, trailing blanks included, so the expected text is
    // filled up to the same length. A row without a line becomes a string of blanks, which also
    // catches remains of whatever was on the screen before.
    text.resize(ScreenModel::kColumns, ' ');
    EXPECT_EQ(screen.RowText(row), text) << "page " << page.number << " row " << row;
    for (int column = 1; column <= ScreenModel::kColumns; ++column) {
      const ScreenCell cell = screen.At(column, row);
      EXPECT_EQ(Background(cell), background) << "row " << row << " column " << column;
      // The foreground is compared only under the text. "Main menu options: " has 19 characters,
      // so columns 1 to 19 are checked for colour and columns 20 to 80 for their background alone.
      if (line && column <= static_cast<int>(line->text.size())) {
        // A failed ASSERT returns from this helper but not from the test that called it. One wrong
        // colour therefore gives one message instead of a message for each remaining cell, and the
        // caller goes on with its next check.
        ASSERT_EQ(Foreground(cell), line->colour) << "row " << row << " column " << column;
        ASSERT_FALSE(Blinks(cell));
      }
    }
  }
}

// An extended key arrives as two bytes, 27 and then the scan code. That is why these are strings,
// and why TitleRecorder has to tell the first byte from the second.
const std::string kPgUp = Extended(scan_code::kPgUp);
const std::string kPgDn = Extended(scan_code::kPgDn);

// The form with its edit bar, as it stands while a field is edited.
class Help : public UiTest {
 protected:
  // The name is set before ShowOptionValues so that it appears in the form. The edit bar comes
  // last because the colour it leaves, 0x74, is the one the Esc test expects to find after help
  // has closed.
  Help() {
    ctx.options.sourceFileName = "inventory.pas";
    DrawOptionsForm(ctx);
    ShowOptionValues(ctx);
    ShowEditBar(ctx);
  }
  // Opens help and returns when the key script runs out while help waits.
  void OpenUntilTheKeysRunOut() { EXPECT_THROW(ShowHelp(ctx), KeyScriptExhausted); }
};

TEST_F(Help, EveryFieldShowsItsPageOverRowsThreeToNineteen) {
  const int pageOfField[19] = {0, 1, 2, 3, 3, 5, 6, 6, 8, 9, 9, 11, 12, 13, 13, 15, 16, 17, 17};
  for (int field = 1; field <= 18; ++field) {
    ctx.ui.helpContext = field;
    OpenUntilTheKeysRunOut();
    ExpectPage(world.screen, PageNumbered(pageOfField[field]), 3, 19, 7);
    // The title band and the edit bar stay in sight.
    EXPECT_EQ(Row(1), std::string("              Pascal Program Corvex   Version ") + corvex::kVersion);
    EXPECT_EQ(Row(21), " Options:   ^A   Accept edit screen   Alt-H   To get Help");
    // The cursor stands after the prompt, which is not ended.
    const Line& prompt = PageNumbered(pageOfField[field]).lines.back();
    EXPECT_EQ(world.screen.CursorRow(), prompt.row);
    EXPECT_EQ(world.screen.CursorColumn(), static_cast<int>(prompt.text.size()) + 1);
  }
}

TEST_F(Help, MainMenuHelpOverRowsFifteenToTwentyFive) {
  // Swaps the edit bar for the command bar, which is what the screen shows when the main menu asks
  // for a command.
  ShowCommandBar(ctx);
  ctx.ui.helpContext = 0;
  OpenUntilTheKeysRunOut();
  ExpectPage(world.screen, PageNumbered(0), 15, 25, 4);
  // Row 14 lies just above the help, so it must still show the form.
  EXPECT_EQ(Row(14), "  Char Per Inch<10,12,17>: 17         as upper case  (Yes)");
  EXPECT_EQ(world.screen.CursorRow(), 25);
  // The prompt is 38 characters long including its trailing blank, so the cursor waits in column
  // 39.
  EXPECT_EQ(world.screen.CursorColumn(), 39);
}

TEST_F(Help, AnyKeyClosesTheMainMenuHelpAndTheScreenIsBack) {
  ShowCommandBar(ctx);
  ctx.ui.helpContext = 0;
  // Taken once, before the loop, so that all three rounds must come back to the same screen and
  // small leftovers cannot add up unnoticed.
  const ScreenModel::Cells before = Visible(world.screen);
  for (const std::string& key : {std::string("\r"), std::string("x"), kPgDn}) {
    Type(key);
    ShowHelp(ctx);
    // PgDn is the telling case: if help closed on its first byte alone, the scan code would still
    // be in the queue and would reach the menu as a letter.
    EXPECT_TRUE(world.keys.empty());
    EXPECT_TRUE(Visible(world.screen) == before);
    // The colour for later writes is not part of the cells, so comparing the screen would miss a
    // change to it.
    EXPECT_EQ(world.screen.attribute(), 0x20);  // black on green, as the command bar leaves
  }
}

TEST_F(Help, EscClosesAFieldsHelpAndOtherKeysDoNothing) {
  ctx.ui.helpContext = 5;
  const ScreenModel::Cells before = Visible(world.screen);
  // Enter, letters, Up and Alt-H are dropped; only the Esc at the end closes help.
  Type("\rxq" + Extended(scan_code::kUp) + Extended(scan_code::kAltH) + "\x1b");
  ShowHelp(ctx);
  // An empty queue proves that help stayed open up to the Esc. Had an earlier key closed it, the
  // rest of the script would still be waiting.
  EXPECT_TRUE(world.keys.empty());
  EXPECT_TRUE(Visible(world.screen) == before);
  EXPECT_EQ(world.screen.attribute(), 0x74);  // red on light grey, as the edit bar leaves
  // The form uses helpContext as the number of the field being edited, so help has to leave it as
  // it found it.
  EXPECT_EQ(ctx.ui.helpContext, 5);
}

// Notes the title of the page shown when each key is read.
class TitleRecorder : public KeyboardDevice {
 public:
  // Holds references only, so the keyboard and the screen must outlive the recorder. Here both
  // belong to the fixture's world.
  TitleRecorder(ScriptedKeyboard& keys, const ScreenModel& screen) : keys_(keys), screen_(screen) {}
  bool KeyReady() override { return keys_.KeyReady(); }
  std::uint8_t ReadByte() override {
    // With inKey_ set no title is noted, so a two-byte PgDn adds one title and not two. The title
    // is taken before the byte is handed on, which makes it the page the key was pressed on and
    // not the page it leads to.
    if (!inKey_) {
      // The field pages have their title on row 4. "         Help        ( headings )" is cut down
      // to "( headings )". Row 4 must contain a '(', because without one find returns npos and
      // substr throws std::out_of_range.
      std::string title = screen_.RowText(4);
      title.erase(title.find_last_not_of(' ') + 1);
      titles.push_back(title.substr(title.find('(')));
    }
    const std::uint8_t byte = keys_.ReadByte();
    // A 27 opens a two-byte key and the byte after it closes the key, even if that byte is 27 as
    // well. An Esc pressed alone leaves the flag set. The next Visit then notes its first title at
    // the second byte of PgUp or PgDn, while the same page is still shown, so its list comes out
    // the same.
    inKey_ = byte == 27 && !inKey_;
    return byte;
  }
  // Grows across calls of Visit. A test that calls Visit again clears it first.
  std::vector<std::string> titles;

 private:
  ScriptedKeyboard& keys_;
  const ScreenModel& screen_;
  bool inKey_ = false;
};

// ctx reads straight from world.keys, so these tests need a second context that reads through the
// recorder. Both share the remaining devices, so help opened by run appears over the form that the
// Help constructor drew with ctx.
class Paging : public Help {
 protected:
  Paging()
      : recorder(world.keys, world.screen),
        run(Platform{world.screen, recorder, world.files, world.devices, world.clock,
                     world.environment, world.heap}) {}
  // Opens the help of a field, presses the keys and leaves with Esc. The result has one title for
  // each key, the closing Esc included, so one PgDn gives two titles.
  std::vector<std::string> Visit(int field, std::string_view keys) {
    run.ui.helpContext = field;
    Type(keys);
    // Typed as a later key with nothing behind it, so it is read as Esc alone and closes help.
    Type("\x1b", 1);
    ShowHelp(run);
    EXPECT_TRUE(world.keys.empty());
    return recorder.titles;
  }
  // Must stay declared before run. Members are built in the order of their declaration, and run is
  // given the recorder in its constructor.
  TitleRecorder recorder;
  RunContext run;
};

// The thirteen field pages in PgDn order, as eighteen fields with five shared pages leave
// thirteen. The strings must match the screen from the '(' onward, which is why "( Flow diagrams)"
// has no blank before its bracket.
const std::vector<std::string> kForward = {"( File Name )",
                                           "( headings )",
                                           "( List to disk )",
                                           "( List to Screen )",
                                           "( index in text and Print cross index )",
                                           "( Include files )",
                                           "( Flow diagrams)",
                                           "( Number lines )",
                                           "( Character Size )",
                                           "( Marking Reserved words )",
                                           "( Variable index )",
                                           "( Show structure )",
                                           "( Page numbers )"};

std::string Times(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

TEST_F(Paging, PgDnFromTheFirstPageVisitsEveryPageOnceAndStopsAtTheLast) {
  std::vector<std::string> expected = kForward;
  expected.push_back("( Page numbers )");  // PgDn on the last page draws it again
  expected.push_back("( Page numbers )");  // the Esc that leaves
  // Fourteen PgDn and the Esc give fifteen titles. The first thirteen keys are pressed on pages
  // one to thirteen, the fourteenth PgDn and the Esc both on the last page again.
  EXPECT_EQ(Visit(1, Times(kPgDn, 14)), expected);
}

TEST_F(Paging, PgUpFromTheLastPageVisitsThemBackwardsAndStopsAtTheFirst) {
  std::vector<std::string> expected(kForward.rbegin(), kForward.rend());
  expected.push_back("( File Name )");
  expected.push_back("( File Name )");
  // Starts from field 17 because it is the first of the two fields on the last page. From field 18
  // the first PgUp would show that page a second time and shift the whole list.
  EXPECT_EQ(Visit(17, Times(kPgUp, 14)), expected);
}

TEST_F(Paging, SharedPagesPageFromTheFieldThatOpenedThem) {
  // Field 4 shares the disk page: PgUp goes to the headings, PgDn to the screen page.
  EXPECT_EQ(Visit(4, kPgUp), (std::vector<std::string>{"( List to disk )", "( headings )"}));
  // Without this the next list would still begin with the two titles of the first visit.
  recorder.titles.clear();
  EXPECT_EQ(Visit(4, kPgDn), (std::vector<std::string>{"( List to disk )", "( List to Screen )"}));
  recorder.titles.clear();
  // From field 18 the first PgUp draws the same page, the next goes back one.
  EXPECT_EQ(
      Visit(18, kPgUp + kPgUp),
      (std::vector<std::string>{"( Page numbers )", "( Page numbers )", "( Show structure )"}));
  recorder.titles.clear();
  // From field 10, PgUp goes back past the flow page it shares with field 9.
  EXPECT_EQ(Visit(10, kPgUp), (std::vector<std::string>{"( Flow diagrams)", "( Include files )"}));
}

TEST_F(Help, AFieldIsStillEditedAfterItsHelpWithWhatWasTyped) {
  Type("ab" + Extended(scan_code::kAltH) + kPgDn + "\x1b");
  // Typed as later keys. If 'c' followed the Esc at once, the two would be read as one extended
  // key and help would stay open.
  Type("c\r", 1);
  ctx.ui.helpContext = 1;
  // Edits the 25 columns that start at column 17 of row 4, just after the '<' in column 16. Alt-H
  // is handled while the editor waits for a key, so "ab" has to survive both the help and its page
  // change before "c" is added.
  const auto edit = EditTextField(ctx, 17, 4, 25, "inventory.pas", ctx.ui.nameChars,
                                  ctx.ui.cursorKeys | ctx.ui.formKeys);
  EXPECT_EQ(edit.value, "abc");
  EXPECT_EQ(Row(4), "  File to list <abc                      >");
  EXPECT_EQ(Row(21), " Options:   ^A   Accept edit screen   Alt-H   To get Help");
  // Column 17 is the first cell of the value, and it must be back in red on light grey.
  EXPECT_EQ(Cell(17, 4).attribute, 0x74);
}

TEST_F(Help, WithoutMemoryForTheScreenCopyHelpDoesNotOpen) {
  ctx.ui.helpContext = 2;
  // Leaves 249 paragraphs free. A copy of 80 x 25 cells at two bytes each takes 4000 bytes, which
  // is 250 paragraphs of 16 bytes, so the memory is short by exactly one.
  ASSERT_TRUE(world.heap.Allocate(world.heap.FreeParagraphs() - 249));
  const ScreenModel::Cells before = world.screen.Save();
  ShowHelp(ctx);  // reads no key: the script is empty
  EXPECT_TRUE(world.screen.Save() == before);
  // The failed attempt must not have taken anything from the heap.
  EXPECT_EQ(world.heap.FreeParagraphs(), 249);
}

TEST_F(Help, TheScreenCopyIsGivenBackAndOtherContextsShowNothing) {
  // The baseline for both halves of the test: help that opened and closed, and help that did not
  // open at all.
  const std::int64_t free = world.heap.FreeParagraphs();
  ctx.ui.helpContext = 2;
  Type("\x1b");
  ShowHelp(ctx);
  EXPECT_EQ(world.heap.FreeParagraphs(), free);
  const ScreenModel::Cells before = world.screen.Save();
  // Pages exist for contexts 0 to 18, so 19 is the first number past the end. The queue is empty
  // by now, and a context that opened help would end the test with KeyScriptExhausted.
  for (const int context : {kNoHelp, 19, 100}) {
    ctx.ui.helpContext = context;
    ShowHelp(ctx);
    EXPECT_TRUE(world.screen.Save() == before);
    EXPECT_EQ(world.heap.FreeParagraphs(), free);
  }
}

}  // namespace
}  // namespace corvex::testing
