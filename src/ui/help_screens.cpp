// The texts and drawing of the help screens (see help_screens.h).
#include "ui/help_screens.h"

#include <span>

#include "driver/run_context.h"
#include "ui/key_input.h"
#include "ui/screen_colours.h"

namespace corvex {
namespace {

// One line of a help page: its screen row, its colour and its text.
struct HelpLine {
  // Counted on the whole screen, not within the help window; WriteLines converts it. Menu lines
  // must stay in rows 15 to 25 and the lines of a field's page in rows 3 to 19, or they miss the
  // window cleared for them.
  int row;
  // Sets the foreground only. The background comes from the code that opens the window, red for
  // the main menu help and light grey for a field's page, so a new line needs a colour that shows
  // up on it.
  int colour;
  // Points at a string literal, which lives as long as the program, so the tables and the spans
  // over them can be passed on without copying any text.
  const char* text;
};

// The prompt stands in row 25, the last row of its window, and must stay the last entry, because
// the cursor waits behind the line written last.
constexpr HelpLine kMainMenuHelp[] = {
    {15, colour::kWhite, "Main menu options: "},
    {17, colour::kYellow,
     "   D isk directory --- will list the files available on the current disk"},
    {18, colour::kYellow, "                       drive and directory path "},
    {19, colour::kYellow,
     "   E dit           --- allows editing (changing) any of the defaults provided"},
    {20, colour::kYellow, "                       with the main program"},
    {21, colour::kYellow, "   P rint          --- will print the file using the parameters shown"},
    {23, colour::kYellow, "   Q uit           --- will end the program"},
    {25, colour::kYellow, "        Press any key to continue ... "},
};
// Shown for field 1. As the first page it names only Pg Dn in its prompt; Pg Up leaves the page
// number at 1 and draws the same page again.
constexpr HelpLine kPage1[] = {
    {4, colour::kBlack, "         Help        ( File Name )"},
    {6, colour::kBlue, "The file name which you want to list including the drive and path"},
    {8, colour::kBlue, "   examples:   a:\\corvex\\corvex34.pas"},
    {9, colour::kBlue, "               corvex34.pas  "},
    {11, colour::kBlue,
     "   Note: the second example will use the default drive and path directory"},
    {13, colour::kBlue, "All of the included files ({$I  filename.ext}) will use the default"},
    {14, colour::kBlue, "directory.  Therefore log onto this drive and directory path"},
    {15, colour::kBlue, "prior to running the program."},
    {18, colour::kBlue, " Press            \"Pg Dn\" for next screen ... or   \"ESC\" to exit"},
};
// Shown for field 2. The red lines are a fixed sample of a heading and do not follow the current
// file, date or options.
constexpr HelpLine kPage2[] = {
    {4, colour::kBlack, "         Help        ( headings )"},
    {6, colour::kBlack, "The headings in the listing are 3 or 4 lines of information about the"},
    {7, colour::kBlack,
     "program being listed, the include files, the date and time of the listing"},
    {8, colour::kBlack, "and the corvex header."},
    {10, colour::kRed, "    Listing Program for Pascal Programs                           Page  1"},
    {11, colour::kRed, "    Date: 18 Aug 1986                                  Time : 9:15:22  am"},
    {12, colour::kRed, "    Listing file : corvex34.pas"},
    {13, colour::kRed, "    Included file: help.pas"},
    {15, colour::kBlack,
     "To include this information answer this question \"Y\" otherwise answer \"N\""},
    {18, colour::kBlack, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
// One text serves fields 3 and 4, the list-to-disk answer and the disk file name, because the name
// is edited only when the answer is yes.
constexpr HelpLine kPage3[] = {
    {4, colour::kBlack, "         Help        ( List to disk )"},
    {6, colour::kBlue, "When the output to the printer is not required, or desirable, then you"},
    {7, colour::kBlue,
     "can select a disk file as the destination of the file.  To do this, answer"},
    {8, colour::kBlue,
     "\"Y\" to the question and enter the destination file name (including drive and"},
    {9, colour::kBlue, "path) to where the output should be sent."},
    {11, colour::kBlue,
     "to send the output to another location (printer or screen) then answer \"N\""},
    {12, colour::kBlue, "and the entering of the file name is bypassed. "},
    {18, colour::kBlue, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
// The number in a table's name is the first field it serves, which is why kPage4 and kPage7 do not
// exist. A new field needs its case in PageLines, and a field that shares a page also needs its
// skips in ShowFieldHelp.
constexpr HelpLine kPage5[] = {
    {4, colour::kBlack, "         Help        ( List to Screen )"},
    {6, colour::kRed, "The output of the program can also be sent to the screen which will allow"},
    {7, colour::kRed, "you to preview what the listing will look like on your printer.  This is"},
    {8, colour::kRed,
     "included mainly as a debugging tool and is not anticipated to be used much,"},
    {9, colour::kRed, "however, there was no reason to remove it."},
    {18, colour::kRed, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
// Shared by fields 6 and 7. The text takes them in reverse: first the cross index of field 7, then
// the page numbers in the text of field 6.
constexpr HelpLine kPage6[] = {
    {4, colour::kBlack, "         Help        ( index in text and Print cross index )"},
    {6, colour::kBlue, "When your programs begin to cover many pages, the location of the called"},
    {7, colour::kBlue,
     "Procedures and functions can become very confusing.  Therefore two methods"},
    {8, colour::kBlue,
     "were developed to aid the programmer in finding the locations of his code."},
    {10, colour::kBlue,
     "The first is to develop a cross-index of each procedure and where it is called"},
    {11, colour::kBlue, "This is printed out at the end of the listing."},
    {13, colour::kBlue,
     "In addition, to allow better tracing of your code, the page number of the"},
    {14, colour::kBlue,
     "procedure called can be inserted in the text as it is printed.  This allows"},
    {15, colour::kBlue, "very quick tracing of your code."},
    {16, colour::kRed,
     "  Example:   j := finder{pg13}(x,y)  function Finder is located on page 13"},
    {18, colour::kBlue, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
constexpr HelpLine kPage8[] = {
    {4, colour::kBlack, "         Help        ( Include files )"},
    {6, colour::kBlue,
     "This option will allow you to print out the main body of your program, without"},
    {7, colour::kBlue, "including the already debugged included source code"},
    {18, colour::kBlue, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
// Shared by fields 9 and 10, the flow printout and its level limit. The form passes over field 10
// while the flow is off, so the limit has to be explained on the page that field 9 opens.
constexpr HelpLine kPage9[] = {
    {4, colour::kBlack, "         Help        ( Flow diagrams)"},
    {6, colour::kBlack, "  Will print a flow picture at the end of the printout.  You can limit"},
    {7, colour::kBlack, "  the depth of the flow printout.  Typically a level of 4 or 5 will be"},
    {8, colour::kBlack, "  enough to show the major flows."},
    {10, colour::kBlack, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
constexpr HelpLine kPage11[] = {
    {4, colour::kBlack, "         Help        ( Number lines )"},
    {6, colour::kBlack,
     "The lines of source code are numbered as they are printed.  In addition, the"},
    {7, colour::kBlack,
     "included files are also numbered as they are printed.  This takes up space"},
    {8, colour::kBlack, "at the left side of the paper which could be saved if you desire."},
    {10, colour::kBlack, "   Example    1001    13     j := flight{pg15}(x,y);  "},
    {12, colour::kBlack, "                                  1001  is the global line number"},
    {13, colour::kBlack,
     "                                    13  is the included file line number"},
    {18, colour::kBlack, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
// The sizes meant are those printed on the form: 10, 12 and 17. A number typed there goes through
// SnapCharsPerInch when field 12 ends, so a change to the sizes touches the form's text as well as
// that function.
constexpr HelpLine kPage12[] = {
    {4, colour::kBlack, "         Help        ( Character Size )"},
    {6, colour::kBlack,
     "The character size can be chosen to be one of the 3 most common type sizes."},
    {7, colour::kBlack, " Simply enter the size (one of the ones shown) and press <RETURN>"},
    {18, colour::kBlack, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
constexpr HelpLine kPage13[] = {
    {4, colour::kBlack, "         Help     ( Marking Reserved words )"},
    {6, colour::kBlue, "This will allow you to more easily see the reserved words by either"},
    {7, colour::kBlue,
     "making them all upper case charactors or by Double striking them, or both!"},
    {9, colour::kBlue, "Actually, you can use any printer mode for marking these reserved words,"},
    {10, colour::kBlue,
     "using the install program.  For Double strike on and Double strike off, just"},
    {11, colour::kBlue, "enter the command sequence for the mode you wish to use."},
    {18, colour::kBlue, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
// The text states the option's default in words, and nothing here ties it to the real default.
// Whoever changes that default must change this line too; the same goes for kPage16.
constexpr HelpLine kPage15[] = {
    {4, colour::kBlack, "         Help        ( Variable index )"},
    {6, colour::kBlue, "Each variable and constant in the program can be indexed by name,type"},
    {7, colour::kBlue, "whether it is local or global, and location.  The results are"},
    {8, colour::kBlue, "printed out at the end of the listing.  The output consists of three"},
    {9, colour::kBlue, "reports.  Global variables and Local variables are on separate lists,"},
    {10, colour::kBlue, "Plus an all inclusive cross-index of each variable (global and local) "},
    {11, colour::kBlue, "giving the line number, where it is declared, and the line number for "},
    {12, colour::kBlue, "each usage in the program."},
    {14, colour::kBlue, "This option is defaulted off which speeds up the program.  "},
    {18, colour::kBlue, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
constexpr HelpLine kPage16[] = {
    {4, colour::kBlack, "         Help        ( Show structure )"},
    {6, colour::kBlack,
     "This is the most powerful part of this listing package.  It allows you to"},
    {7, colour::kBlack, "see what the structure of your program really looks like."},
    {9, colour::kBlack, "   example :   +--   begin"},
    {10, colour::kBlack, "               |+--  repeat"},
    {11, colour::kBlack, "               ||        write ('test');"},
    {12, colour::kBlack, "               |+--      until end;  "},
    {13, colour::kBlack, "               |     writeln ('next item');"},
    {14, colour::kBlack, "               +--   end;   "},
    {16, colour::kBlack, "This option is defaulted on"},
    {18, colour::kBlack, " Press \"Pg Up\" or \"Pg Dn\" for next screens... or   \"ESC\" to exit"},
};
// Serves fields 17 and 18 and is the last page, so its prompt leaves out Pg Dn, which has nowhere
// further to go.
constexpr HelpLine kPage17[] = {
    {4, colour::kBlack, "         Help        ( Page numbers )"},
    {6, colour::kRed, "The Starting and Ending pages (inclusive) can be changed so as to print"},
    {7, colour::kRed,
     "only part of your program.  The program will still number and include files"},
    {8, colour::kRed, "the same as always so there will be no confusion as to which part of the"},
    {9, colour::kRed, "program will get listed."},
    {18, colour::kRed, " Press \"Pg Up\"        for Previous screen ... or   \"ESC\" to exit"},
};

// The page a help page number shows: fields that belong together share one.
std::span<const HelpLine> PageLines(int page) {
  // Takes a field number, so Alt-H in field 7 gives kPage6. The pairs 3/4, 6/7, 9/10 and 13/14
  // must agree with the numbers skipped in ShowFieldHelp; otherwise paging would show one text
  // twice in a row or pass over a page.
  switch (page) {
    case 1: return kPage1;
    case 2: return kPage2;
    case 3:
    case 4: return kPage3;
    case 5: return kPage5;
    case 6:
    case 7: return kPage6;
    case 8: return kPage8;
    case 9:
    case 10: return kPage9;
    case 11: return kPage11;
    case 12: return kPage12;
    case 13:
    case 14: return kPage13;
    case 15: return kPage15;
    case 16: return kPage16;
    // Stands for 17 and 18. ShowHelp lets only 1 to 18 through and paging stays inside that range,
    // so no other number arrives here.
    default: return kPage17;
  }
}

// Help rows: the main menu help takes rows 15 to 25, a field's page rows 3 to 19.
constexpr int kMenuHelpTop = 15;
// Ending at row 19 keeps the edit bar in rows 20 to 25 on the screen while the user pages.
constexpr int kPageTop = 3, kPageBottom = 19;

// Writes lines given by screen row into a window whose first row is `top`. The last
// line is not ended, so the cursor stays after it.
void WriteLines(ScreenModel& screen, int top, std::span<const HelpLine> lines) {
  for (const HelpLine& line : lines) {
    screen.SetForeground(line.colour);
    // Turns a screen row into a row of the window, counted from 1. With top 3, row 4 becomes 2 and
    // row 18 becomes 16; with top 15, row 25 becomes 11.
    screen.GotoXY(1, line.row - top + 1);
    screen.Write(line.text);
  }
}

// Waits for a key; an extended key is taken whole.
void WaitForAnyKey(KeyboardDevice& keyboard) {
  // An extended key arrives as 27 with its scan code already waiting, while Esc alone has nothing
  // behind it. Were the second byte left unread, the menu would take it for the next command.
  if (keyboard.ReadByte() == 27 && keyboard.KeyReady()) keyboard.ReadByte();
}

void ShowMainMenuHelp(RunContext& ctx, const ScreenModel::Cells& saved) {
  ScreenModel& screen = ctx.platform.screen;
  screen.SetWindow(1, kMenuHelpTop, ScreenModel::kColumns, ScreenModel::kRows);
  // The background has to be set before ClearWindow, which fills the window with it.
  screen.SetBackground(colour::kRed);
  screen.ClearWindow();
  WriteLines(screen, kMenuHelpTop, kMainMenuHelp);
  WaitForAnyKey(ctx.platform.keyboard);
  // The saved cells bring the picture back, FullWindow undoes the help window, and ShowCommandBar
  // sets the menu's colours again for what is written next.
  screen.Restore(saved);
  screen.FullWindow();
  ShowCommandBar(ctx);
}

// Clears the whole window for each page, so a short page leaves no lines of a longer one behind.
// The page number may be either one of a shared pair.
void DrawPage(ScreenModel& screen, int page) {
  screen.SetWindow(1, kPageTop, ScreenModel::kColumns, kPageBottom);
  screen.SetColors(colour::kBlack, colour::kLightGrey);
  screen.ClearWindow();
  WriteLines(screen, kPageTop, PageLines(page));
}

void ShowFieldHelp(RunContext& ctx, const ScreenModel::Cells& saved) {
  ScreenModel& screen = ctx.platform.screen;
  KeyboardDevice& keyboard = ctx.platform.keyboard;
  // Paging moves this copy only. helpContext is also the number of the field being edited, so the
  // user comes back to the same field whatever page was last shown.
  int page = ctx.ui.helpContext;
  DrawPage(screen, page);
  for (;;) {
    // Plain keys are ignored, since both paging keys and the leaving key begin with 27.
    if (keyboard.ReadByte() != 27) continue;
    if (!keyboard.KeyReady()) break;  // Esc alone leaves help
    const unsigned char scanCode = keyboard.ReadByte();
    if (scanCode == scan_code::kPgUp) {
      if (page > 1) {
        --page;
        // Going up, the first number of a pair is passed over, because its text was just shown
        // under the second. From 5 the page becomes 4, which shows kPage3, and the next Pg Up goes
        // from 4 over 3 to 2.
        if (page == 3 || page == 6 || page == 9 || page == 13) --page;
      }
    } else if (scanCode == scan_code::kPgDn) {
      if (page < 17) {
        ++page;
        // Going down, the second number of a pair is passed over: from 2 to 3, then over 4 to 5.
        // Help opened in field 4 starts at 4 and goes straight to 5.
        if (page == 4 || page == 7 || page == 10 || page == 14) ++page;
      }
    } else {
      // Other extended keys, a second Alt-H among them, are dropped without drawing the page
      // again.
      continue;
    }
    DrawPage(screen, page);
  }
  // ShowEditBar comes last because it also sets the red on light grey in which the interrupted
  // field editor goes on writing.
  screen.Restore(saved);
  screen.FullWindow();
  ShowEditBar(ctx);
}

}  // namespace

// Called from within ReadValidKey, so it has to leave the screen as the waiting code expects it.
// It returns before drawing anything when the memory is refused, and the key wait simply goes on.
void ShowHelp(RunContext& ctx) {
  // The copy of the screen is taken from the heap; without the memory for it there is
  // no help.
  ModeledHeap& heap = ctx.platform.heap;
  if (!heap.Allocate(record_cost::kScreenCopy)) return;
  // Must be taken before either help screen draws, since both restore from this copy when they
  // close.
  const ScreenModel::Cells saved = ctx.platform.screen.Save();
  const int context = ctx.ui.helpContext;
  // 0 means the main menu, set by MainMenu and again at the end of EditOptionsForm; 1 to 18 is the
  // field being edited. Any other value shows nothing but still reaches the release below.
  if (context == 0) {
    ShowMainMenuHelp(ctx, saved);
  } else if (context >= 1 && context <= 18) {
    ShowFieldHelp(ctx, saved);
  }
  // Gives back the same cost that was allocated above. A return added between the two would leave
  // it charged for good.
  heap.Release(record_cost::kScreenCopy);
}

}  // namespace corvex
