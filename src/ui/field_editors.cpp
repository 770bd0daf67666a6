// The field editors (see field_editors.h).
#include "ui/field_editors.h"

#include "driver/run_context.h"
#include <algorithm>

#include "ui/key_input.h"

namespace corvex {
namespace {

// The flag picks the table to compare with, since a scan code can equal an ordinary character:
// kLeft is 75, which is also "K".
bool TakesBack(unsigned char key, bool extended) {
  return extended ? key == scan_code::kLeft : key == 8 || key == 19;
}

// Reads keys into a buffer of at most `limit` characters, echoing them at (column, row)
// in a field `width` columns wide, until an ending key or an extended key. The first
// character typed blanks the rest of the field.
template <typename Accepts>
unsigned char TypeInto(RunContext& ctx, int column, int row, int width, std::size_t limit,
                       Accepts accepts, const KeySet& endKeys, std::string* buffer) {
  ScreenModel& screen = ctx.platform.screen;
  const KeySet all = AllKeys();
  for (;;) {
    // The length before this key is handled; the drawing below depends on that old value.
    const int count = static_cast<int>(buffer->size());
    const unsigned char key = ReadValidKey(ctx, column + std::min(count, width), row, all);
    const bool extended = ctx.ui.lastKeyExtended;
    // A key over the limit is not stored, but it is still tested as an ending key below.
    if (!extended && accepts(key) && buffer->size() < limit) {
      buffer->push_back(static_cast<char>(key));
      if (count < width) {
        screen.WriteChar(key);
        // The old value stays visible until the first character is typed; the other width - 1
        // columns are blanked then.
        if (count == 0) screen.Write(std::string(static_cast<std::size_t>(width - 1), ' '));
      } else {
        // The field was already full, so the whole of it is redrawn to show the end of the text
        // behind the mark.
        screen.GotoXY(column, row);
        screen.Write(FieldText(*buffer, width));
      }
    } else if (TakesBack(key, extended) && count > 0) {
      buffer->pop_back();
      // Up to `width` characters stand unshifted, so blanking the last one is enough. From width +
      // 1 characters the text was shifted and must be redrawn.
      if (count <= width) {
        screen.GotoXY(column + count - 1, row);
        screen.WriteChar(' ');
        screen.GotoXY(column + count - 1, row);
      } else {
        screen.GotoXY(column, row);
        screen.Write(FieldText(*buffer, width));
      }
    }
    if (extended || endKeys[key]) return key;
  }
}

}  // namespace

std::string FieldText(const std::string& text, int width) {
  const auto columns = static_cast<std::size_t>(width);
  if (text.size() <= columns) return text + std::string(columns - text.size(), ' ');
  // The mark takes one column, leaving width - 1 for the text. With 30 characters in 25 columns,
  // the mark is followed by the 24 characters from index 6.
  return kLongTextMark + text.substr(text.size() - columns + 1);
}

FieldEdit<std::string> EditTextField(RunContext& ctx, int column, int row, int width,
                                     const std::string& value, const KeySet& allowed,
                                     const KeySet& endKeys, std::size_t limit) {
  std::string buffer;
  const unsigned char key = TypeInto(
      ctx, column, row, width, limit, [&](unsigned char c) { return allowed[c]; }, endKeys, &buffer);
  // An empty buffer means nothing was typed or all of it was taken back. The old value is then
  // kept, and the write below puts it back on the screen.
  std::string result = buffer.empty() ? value : buffer;
  ScreenModel& screen = ctx.platform.screen;
  screen.GotoXY(column, row);
  screen.Write(FieldText(result, width));
  return {std::move(result), key};
}

FieldEdit<bool> EditYesNoField(RunContext& ctx, int column, int row, bool value,
                               const KeySet& yesKeys, const KeySet& noKeys, const KeySet& endKeys) {
  const KeySet all = AllKeys();
  unsigned char key = 0;
  bool extended = false;
  do {
    key = ReadValidKey(ctx, column, row, all);
    extended = ctx.ui.lastKeyExtended;
  } while (!extended && !endKeys[key] && !yesKeys[key] && !noKeys[key]);
  bool result = value;
  // The flag is checked again because an extended key's scan code may equal a yes or no letter.
  if (!extended && yesKeys[key]) result = true;
  if (!extended && noKeys[key]) result = false;
  ScreenModel& screen = ctx.platform.screen;
  screen.GotoXY(column, row);
  screen.Write(result ? "Yes" : "No ");
  return {result, key};
}

FieldEdit<int> EditNumberField(RunContext& ctx, int column, int row, int width, int value,
                               const KeySet& endKeys) {
  std::string digits;
  // The limit equals the width, so the digits always fit the field and the long-text mark does not
  // appear.
  const unsigned char key = TypeInto(
      ctx, column, row, width, static_cast<std::size_t>(width),
      [](unsigned char c) { return c >= '0' && c <= '9'; }, endKeys, &digits);
  int result = value;
  if (!digits.empty()) {
    result = 0;
    // Leading zeros do no harm: "012" goes through 0 and 1 to 12.
    for (const char d : digits) result = result * 10 + (d - '0');
  }
  ScreenModel& screen = ctx.platform.screen;
  screen.GotoXY(column, row);
  screen.WriteNumber(result, width);
  return {result, key};
}

}  // namespace corvex
