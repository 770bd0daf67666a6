// The progress figures and the pause dialogue on the screen (see progress_display.h).
#include "ui/progress_display.h"

#include <cstring>
#include <string>
#include <string_view>

#include "driver/run_context.h"
#include "output/number_text.h"
#include "ui/key_input.h"

namespace corvex {

namespace {

// Writes "  line <N>" with the global line number at column 63 of row 19. When the
// screen has not changed since the last figure was written there on the full screen,
// only the characters from the first that differs on are written: the cells and the
// cursor end as a whole write would leave them, and the screen's version still moves.
void ShowLineFigure(RunContext& ctx) {
  constexpr int kColumn = 63;
  constexpr int kRow = 19;
  constexpr std::size_t kDigitsAt = 8;  // after "  line <"
  ScreenModel& screen = ctx.platform.screen;
  ShownLineFigure& shown = ctx.page.shownLineFigure;
  // The number's text has mostly just been counted up a byte at a time: it is compared
  // and copied byte by byte, as a block read of it would wait for those stores.
  const std::string_view number = ctx.page.globalLineText.Text(ctx.reader.globalLineNumber);
  static_assert(kDigitsAt + RightAlignedCapacity(5) <= sizeof shown.text);  // the text and its '>'
  const std::size_t length = kDigitsAt + number.size() + 1;
  char* const digits = shown.text.data() + kDigitsAt;
  // "  line <" stands when the last figure does; the closing '>' at least is written
  // then, so that the screen counts a change.
  const bool stands = length == shown.length && screen.version() == shown.screenVersion &&
                      screen.attribute() == shown.attribute;
  std::size_t same = 0;  // digits that stand
  if (stands) {
    while (same < number.size() && digits[same] == number[same]) ++same;
  } else {
    std::memcpy(shown.text.data(), "  line <", kDigitsAt);
  }
  for (std::size_t k = same; k < number.size(); ++k) digits[k] = number[k];
  digits[number.size()] = '>';
  const std::size_t from = stands ? kDigitsAt + same : 0;
  screen.WritePlainAt(kColumn + static_cast<int>(from), kRow,
                      std::string_view(shown.text.data() + from, length - from));
  const bool inPlace = screen.IsFullWindow() && screen.WhereY() == kRow &&
                       screen.WhereX() == kColumn + static_cast<int>(length);
  shown.length = inPlace ? length : 0;
  shown.screenVersion = screen.version();
  shown.attribute = screen.attribute();
}

}  // namespace

void ShowProgress(RunContext& ctx, Progress what) {
  if (ctx.options.listToScreen || !ctx.screenShown) return;
  ScreenModel& screen = ctx.platform.screen;
  if (what == Progress::kPage) {
    screen.GotoXY(63, 18);
    screen.Write("Printing <" + RightAligned(ctx.page.pageNumber, 3) + ">");
  } else {
    ShowLineFigure(ctx);
  }
}

bool PausePrompt(RunContext& ctx) {
  ScreenModel& screen = ctx.platform.screen;
  ctx.page.outputPaused = true;
  screen.SetForeground(31);
  screen.GotoXY(1, 24);
  screen.Write("Press <C> to continue or <ESC> to quit :");
  screen.SetForeground(15);
  static const KeySet kAnswers = MakeKeySet("Cc\x1b");
  const unsigned char answer = ReadValidKey(ctx, 42, 24, kAnswers);
  if (answer == 27 && !ctx.ui.lastKeyExtended) return true;
  screen.GotoXY(1, 24);
  screen.Write("Press any key to stop printing ");
  screen.ClearToEndOfLine();
  ctx.page.outputPaused = false;
  return false;
}

}  // namespace corvex
