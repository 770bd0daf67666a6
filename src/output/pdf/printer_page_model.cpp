// Reads a printer stream into pages of placed characters, obeying the printer
// definition's codes; see printer_page_model.h. Nothing here draws or writes.
#include "output/pdf/printer_page_model.h"

#include <algorithm>

#include "driver/options.h"
#include "platform/cp437.h"
#include "text/invisible_format.h"

namespace corvex {

std::int32_t PrintedPage::Width() const {
  std::int32_t width = 0;
  for (const PrintedRow& row : rows) {
    if (row.cells.empty()) continue;
    const PrintedCell& last = row.cells.back();
    width = std::max(width, last.across + CellWidth(last.pitch));
  }
  return width;
}

std::int32_t PrintedPage::Height() const {
  return rows.empty() ? 0 : rows.back().down + rows.back().spacing;
}

std::vector<PrintedReference> FindPageReferences(const PrintedRow& row) {
  std::vector<PrintedReference> found;
  const std::vector<PrintedCell>& cells = row.cells;
  // Cells i and i + 1 stand side by side, with no room between them.
  const auto adjacent = [&](std::size_t i) {
    return cells[i + 1].across == cells[i].across + CellWidth(cells[i].pitch);
  };
  for (std::size_t i = 0; i + 4 < cells.size(); ++i) {
    if (cells[i].code != '{' || cells[i + 1].code != 'P' || cells[i + 2].code != 'G') continue;
    if (!adjacent(i) || !adjacent(i + 1)) continue;
    std::size_t at = i + 2;
    // Blanks are kept as cells only where underlined: a gap of whole characters after
    // "{PG" also counts as blanks.
    int page = 0;
    int digits = 0;
    std::size_t end = 0;
    for (std::size_t next = at + 1; next < cells.size(); ++next) {
      const PrintedCell& cell = cells[next];
      const PrintedCell& before = cells[next - 1];
      const std::int32_t gap = cell.across - (before.across + CellWidth(before.pitch));
      if (gap < 0 || (gap > 0 && digits > 0)) break;
      if (cell.code == ' ') {
        if (digits > 0) break;
      } else if (cell.code >= '0' && cell.code <= '9') {
        if (digits >= 5) break;
        page = page * 10 + (cell.code - '0');
        ++digits;
      } else {
        if (cell.code == '}' && digits > 0 && gap == 0) end = next;
        break;
      }
    }
    if (end != 0) {
      found.push_back(PrintedReference{i, end, page});
      i = end;
    }
  }
  return found;
}

PrinterPageModel::PrinterPageModel(const PrinterCodes& codes, PageHandler onPage, bool utf8)
    : onPage_(std::move(onPage)), utf8_(utf8) {
  for (int code = 0; code < 256; ++code) {
    char32_t character = 0xFFFD;
    DecodeUtf8(Cp437Glyph(static_cast<unsigned char>(code)), true, &character);
    cp437_[static_cast<std::size_t>(code)] = code < 128 ? static_cast<char32_t>(code) : character;
  }
  // The printer's own reset, which no definition field holds.
  AddCode("\x1b\x40", Action::kReset);
  AddCode(codes.endCodes, Action::kReset);
  AddCode(codes.pitch12, Action::kPitch12);
  AddCode(codes.pitch17, Action::kPitch17);
  AddCode(codes.underlineOn, Action::kUnderlineOn);
  AddCode(codes.underlineOff, Action::kUnderlineOff);
  AddCode(codes.hiliteOn, Action::kBoldOn);
  AddCode(codes.hiliteOff, Action::kBoldOff);
  // The longest code wins where one begins another; of two alike the first added.
  std::stable_sort(codes_.begin(), codes_.end(),
                   [](const Code& a, const Code& b) { return a.bytes.size() > b.bytes.size(); });
  for (int c = 32; c < 127; ++c) plain_[static_cast<std::size_t>(c)] = !startsCode_[static_cast<std::size_t>(c)];
}

void PrinterPageModel::AddCode(const std::string& bytes, Action action) {
  if (bytes.empty()) return;
  codes_.push_back(Code{bytes, action});
  startsCode_[static_cast<unsigned char>(bytes[0])] = true;
}

void PrinterPageModel::Feed(std::string_view bytes) {
  if (held_.empty()) {
    Take(bytes, false);
    return;
  }
  // A code was cut off: the held bytes and the first few new ones (a code is at most 15
  // bytes long) are read together, then the new bytes from where that stopped.
  std::string joined = std::move(held_);
  held_.clear();
  const std::size_t heldBefore = joined.size();
  const std::size_t head = std::min<std::size_t>(bytes.size(), 16);
  joined.append(bytes.substr(0, head));
  Take(joined, false);
  std::size_t from = head;
  if (!held_.empty()) {
    const std::size_t tailAt = joined.size() - held_.size();
    if (tailAt < heldBefore) return;  // still cut off, and every new byte is held
    held_.clear();
    from = tailAt - heldBefore;
  }
  Take(bytes.substr(from), false);
}

void PrinterPageModel::Finish() {
  std::string rest = std::move(held_);
  held_.clear();
  Take(rest, true);
  if (pageTouched_) EndPage();
}

void PrinterPageModel::Take(std::string_view bytes, bool last) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (startsCode_[c]) {
      const std::string_view rest = bytes.substr(i);
      const Code* matched = nullptr;
      bool mayContinue = false;
      for (const Code& code : codes_) {
        if (rest.starts_with(code.bytes)) {
          matched = &code;
          break;
        }
        if (!last && rest.size() < code.bytes.size() &&
            std::string_view(code.bytes).starts_with(rest)) {
          mayContinue = true;
        }
      }
      if (matched != nullptr && !mayContinue) {
        Apply(matched->action);
        i += matched->bytes.size();
        continue;
      }
      if (mayContinue) {
        held_.assign(rest);
        return;
      }
    }
    if (plain_[c]) {
      std::size_t end = i + 1;
      while (end < size && plain_[static_cast<unsigned char>(bytes[end])]) ++end;
      PrintPlain(bytes.substr(i, end - i));
      i = end;
      continue;
    }
    if (c >= 128) {
      char32_t character = cp437_[c];
      const std::size_t length = utf8_ ? DecodeUtf8(bytes.substr(i), last, &character) : 1;
      if (length == 0) {
        held_.assign(bytes.substr(i));
        return;
      }
      if (utf8_ && IsInvisibleFormat(character)) {
        // Printed as its name, so that it can neither reorder nor hide the text around it.
        std::string name;
        AppendCodeName(name, character);
        for (const char part : name) Print(static_cast<unsigned char>(part));
      } else {
        Print(character);
      }
      i += length;
      continue;
    }
    if (c >= 32 && c != 127) {
      Print(c);
    } else if (c == 13) {
      across_ = 0;
    } else if (c == 10) {
      down_ += spacing_;
      rowOpen_ = false;
      pageTouched_ = true;
    } else if (c == 12) {
      EndPage();
    }
    ++i;
  }
}

void PrinterPageModel::Apply(Action action) {
  switch (action) {
    case Action::kReset:
      pitch_ = 10;
      spacing_ = kDownPerInch / 6;
      style_ = 0;
      break;
    case Action::kPitch12:
      pitch_ = 12;
      spacing_ = kDownPerInch / 6;
      break;
    case Action::kPitch17:
      pitch_ = 17;
      spacing_ = kDownPerInch / 8;
      break;
    case Action::kUnderlineOn:
      style_ |= kStyleUnderlined;
      break;
    case Action::kUnderlineOff:
      style_ &= static_cast<std::uint8_t>(~kStyleUnderlined);
      break;
    case Action::kBoldOn:
      style_ |= kStyleBold;
      break;
    case Action::kBoldOff:
      style_ &= static_cast<std::uint8_t>(~kStyleBold);
      break;
  }
}

std::size_t DecodeUtf8(std::string_view bytes, bool last, char32_t* character) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  char32_t value = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : lead & 0x1Fu;
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= bytes.size()) {
      if (last) break;
      return 0;  // the rest comes with the next bytes
    }
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) {
      *character = 0xFFFD;
      return k;
    }
    value = value << 6 | (next & 0x3Fu);
  }
  const bool whole = length > 1 && length <= bytes.size();
  const bool shortest = (length == 3 && value >= 0x800) || (length == 4 && value >= 0x10000) || length == 2;
  const bool valid = whole && shortest && value <= 0x10FFFF && !(value >= 0xD800 && value < 0xE000);
  *character = valid ? value : 0xFFFD;
  return whole ? length : std::min(length, bytes.size());
}

void PrinterPageModel::PrintPlain(std::string_view text) {
  const std::int32_t width = CellWidth(pitch_);
  const bool underlined = (style_ & kStyleUnderlined) != 0;
  std::size_t k = 0;
  if (rowOpen_) {
    // Over characters already printed on the line, one at a time.
    const std::vector<PrintedCell>& cells = page_.rows.back().cells;
    while (k < text.size() && !cells.empty() && cells.back().across >= across_) Print(static_cast<unsigned char>(text[k++]));
  }
  pageTouched_ = true;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (c == ' ' && !underlined) {
      across_ += width;
      continue;
    }
    if (!rowOpen_) {
      Print(static_cast<unsigned char>(c));
      continue;
    }
    page_.rows.back().cells.push_back(PrintedCell{across_, static_cast<unsigned char>(c), style_, pitch_, link_});
    across_ += width;
  }
}

void PrinterPageModel::Print(char32_t code) {
  pageTouched_ = true;
  const std::int32_t at = across_;
  across_ += CellWidth(pitch_);
  // A blank leaves no ink: it is kept only for its underline.
  if (code == ' ' && (style_ & kStyleUnderlined) == 0) return;
  if (!rowOpen_) {
    page_.rows.push_back(PrintedRow{down_, spacing_, {}});
    if (!spare_.empty()) {
      page_.rows.back().cells = std::move(spare_.back());
      spare_.pop_back();
    }
    rowOpen_ = true;
  }
  std::vector<PrintedCell>& cells = page_.rows.back().cells;
  const PrintedCell cell{at, code, style_, pitch_, link_};
  if (cells.empty() || cells.back().across < at) {
    cells.push_back(cell);
    return;
  }
  // Printed over a line after a carriage return: a character struck on another keeps
  // both inks, which the page shows as the later character and both styles.
  const auto place = std::lower_bound(cells.begin(), cells.end(), at,
                                      [](const PrintedCell& c, std::int32_t a) { return c.across < a; });
  if (place != cells.end() && place->across == at) {
    if (code != ' ') place->code = code;
    place->style |= style_;
    return;
  }
  cells.insert(place, cell);
}

void PrinterPageModel::EndPage() {
  onPage_(page_);
  ++pagesFinished_;
  // The rows' storage serves the next page's rows.
  for (PrintedRow& row : page_.rows) {
    row.cells.clear();
    spare_.push_back(std::move(row.cells));
  }
  page_.rows.clear();
  pageTouched_ = false;
  rowOpen_ = false;
  down_ = 0;
}

}  // namespace corvex
