// One listing line as HTML text (see html_text.h): the byte classes, the codes that
// switch bold and underline on and off, and the spans that become links. The page
// around the lines is made in html_document.cpp.
#include "output/html/html_text.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "text/invisible_format.h"
#include "text/markup_bytes.h"

namespace corvex {
namespace {

constexpr unsigned char kEscaped = 0;
constexpr unsigned char kAsItStands = 1;
constexpr unsigned char kMayBeginCode = 2;
constexpr unsigned char kMayBeInvisible = 3;  // the first byte of an invisible format character

bool StandsAt(std::string_view line, std::size_t at, std::string_view code) {
  // An empty code never matches. `at` must not exceed the line's length, since the unsigned
  // subtraction would wrap and the loop would read past the end.
  if (code.empty() || line.size() - at < code.size()) return false;
  for (std::size_t k = 0; k < code.size(); ++k) {
    if (line[at + k] != code[k]) return false;
  }
  return true;
}

void AppendChar(std::string& out, unsigned char c) {
  switch (c) {
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '&':
      out += "&amp;";
      return;
    case '"':
      out += "&quot;";
      return;
    default:
      out += Cp437Glyph(c);
  }
}

}  // namespace

LinkTo LinkTarget(const Anchors& anchors, std::int16_t line, std::int16_t page) {
  if (line != 0 && anchors.HasLine(line)) return {'L', line, anchors.chapter()};
  if (page != 0 && anchors.HasPage(page)) return {'P', page};
  return {};
}

LinkTo ChapterLinkTarget(const Anchors& anchors, std::uint32_t chapter, std::int16_t line, std::int16_t page) {
  if (chapter == anchors.chapter()) return LinkTarget(anchors, line, page);
  if (chapter != 0 && line > 0 && anchors.Listed(page)) return {'L', line, chapter};
  return {};
}

namespace {

void AppendNumber(std::string& out, std::int64_t number) {
  char text[24];
  char* const end = text + sizeof text;
  char* first = end;
  std::uint64_t rest = number < 0 ? 0U - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (number < 0) *--first = '-';
  out.append(first, static_cast<std::size_t>(end - first));
}

}  // namespace

void AppendLineId(std::string& out, std::uint32_t chapter, std::int16_t line) {
  if (chapter != 0) {
    out += 'F';
    AppendNumber(out, chapter);
  }
  out += 'L';
  AppendNumber(out, line);
}

void AppendHref(std::string& out, LinkTo to) {
  out += '#';
  if (to.kind == 'L') {
    AppendLineId(out, to.chapter, to.number);
    return;
  }
  out += to.kind;
  AppendNumber(out, to.number);
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsPlainMarkupByte(byte)) {
      out.push_back(c);
    } else {
      AppendChar(out, byte);
    }
  }
}

HtmlLineWriter::HtmlLineWriter(const TextCodes& codes, const ListingFacts& facts, const Anchors& anchors)
    : codes_(codes), facts_(facts), anchors_(anchors) {
  for (int c = 0; c < 256; ++c) {
    const bool plain = IsPlainMarkupByte(static_cast<unsigned char>(c)) || (codes.utf8 && c >= 0x80);
    kind_[c] = plain ? kAsItStands : kEscaped;
  }
  if (codes.utf8) {
    kind_[0xE2] = kMayBeInvisible;
    kind_[0xEF] = kMayBeInvisible;
  }
  // The search for the bytes to change takes those from 128 on as such: a UTF-8 listing
  // is walked by the table.
  walkByTable_ = codes.utf8;
  for (const std::string_view code : {codes.hiliteOn, codes.hiliteOff, codes.underlineOn, codes.underlineOff}) {
    if (code.empty()) continue;
    const auto first = static_cast<unsigned char>(code[0]);
    if (IsPlainMarkupByte(first)) walkByTable_ = true;
    kind_[first] = kMayBeginCode;
  }
}

void HtmlLineWriter::Open(std::string& out, const Style& style) {
  if (style.href) {
    out += style.pageReference ? "<a class=\"pg\" href=\"" : "<a href=\"";
    AppendHref(out, style.href);
    out += "\">";
  }
  if (style.bold) out += "<b>";
  if (style.underline) out += "<u>";
}

// The reverse order of Open, so that the elements nest properly.
void HtmlLineWriter::Close(std::string& out, const Style& style) {
  if (style.underline) out += "</u>";
  if (style.bold) out += "</b>";
  if (style.href) out += "</a>";
}

std::size_t HtmlLineWriter::PageReferenceAt(std::string_view line, std::size_t at) const {
  // The caller has already found underlineOn at `at`. With codes of 3 bytes each, a reference
  // around "{PG 12}" gives 3 + 7 + 3 = 13.
  std::size_t k = at + codes_.underlineOn.size();
  if (!StandsAt(line, k, "{PG")) return 0;
  k += 3;
  while (k < line.size() && line[k] == ' ') ++k;
  if (k < line.size() && line[k] == '-') ++k;
  const std::size_t digits = k;
  while (k < line.size() && line[k] >= '0' && line[k] <= '9') ++k;
  if (k == digits || !StandsAt(line, k, "}")) return 0;
  ++k;
  if (!StandsAt(line, k, codes_.underlineOff)) return 0;
  return k + codes_.underlineOff.size() - at;
}

void HtmlLineWriter::Append(std::string& out, std::string_view line, std::uint64_t begin,
                            const std::int16_t* references, std::size_t referenceCount) {
  const std::vector<LinkSpan>& links = facts_.links;
  while (nextLink_ < links.size() && links[nextLink_].offset + links[nextLink_].length <= begin) {
    ++nextLink_;
  }
  Style open;
  Style wanted;
  bool inSpan = false;        // a span of the facts is being written as a link
  std::size_t spanFrom = 0;   // where its link begins in the line: blanks are left out
  std::size_t spanEnd = 0;    // where it ends in the line
  LinkTo spanHref;
  std::size_t reference = 0;  // the next of `references`
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    // The spans of the facts: one ends, or the next begins, here.
    if (inSpan && i >= spanEnd) {
      inSpan = false;
      wanted.href = {};
    }
    if (!inSpan && nextLink_ < links.size() && links[nextLink_].offset <= begin + i) {
      const LinkSpan& span = links[nextLink_++];
      if (span.offset + span.length > begin + i && !wanted.pageReference) {
        spanEnd = std::min<std::size_t>(static_cast<std::size_t>(span.offset + span.length - begin), n);
        spanFrom = i;
        while (spanFrom < spanEnd && line[spanFrom] == ' ') ++spanFrom;
        spanHref = spanFrom < spanEnd ? LinkTarget(anchors_, span.line, span.page) : LinkTo{};
        inSpan = static_cast<bool>(spanHref);
      }
      continue;
    }
    if (inSpan && i >= spanFrom && !wanted.href) wanted.href = spanHref;

    const auto c = static_cast<unsigned char>(line[i]);
    if (kind_[c] == kMayBeginCode) {
      if (StandsAt(line, i, codes_.underlineOn)) {
        const std::size_t whole = reference < referenceCount ? PageReferenceAt(line, i) : 0;
        LinkTo href;
        if (whole != 0) {
          const std::int16_t entry = references[reference++];
          if (entry >= 1 && entry <= kMaxProcedures) {
            const RoutineFact& routine = facts_.routines[static_cast<std::size_t>(entry)];
            href = ChapterLinkTarget(anchors_, routine.chapter, routine.line, routine.page);
          } else if (entry < 0 && static_cast<std::size_t>(-1 - entry) < facts_.bookTargets.size()) {
            // A routine of a book, in whichever of its files.
            const BookTarget& target = facts_.bookTargets[static_cast<std::size_t>(-1 - entry)];
            if (target.line > 0 && anchors_.Listed(target.page)) href = LinkTo{'L', target.line, target.chapter};
          }
        }
        if (href && !inSpan) {
          wanted.href = href;
          wanted.pageReference = true;
        } else {
          wanted.underline = true;
        }
        i += codes_.underlineOn.size();
        continue;
      }
      if (StandsAt(line, i, codes_.underlineOff)) {
        wanted.underline = false;
        if (wanted.pageReference) {
          wanted.pageReference = false;
          wanted.href = {};
        }
        i += codes_.underlineOff.size();
        continue;
      }
      if (StandsAt(line, i, codes_.hiliteOn)) {
        wanted.bold = true;
        i += codes_.hiliteOn.size();
        continue;
      }
      if (StandsAt(line, i, codes_.hiliteOff)) {
        wanted.bold = false;
        i += codes_.hiliteOff.size();
        continue;
      }
    }

    if (!(open == wanted)) {
      Close(out, open);
      Open(out, wanted);
      open = wanted;
    }
    // The text up to the next byte that is not written as it stands, or to the next
    // end or start of a span.
    std::size_t stop = n;
    if (inSpan) {
      stop = std::min(stop, i < spanFrom ? spanFrom : spanEnd);
    } else if (nextLink_ < links.size() && links[nextLink_].offset < begin + n) {
      stop = std::min<std::size_t>(stop, static_cast<std::size_t>(links[nextLink_].offset - begin));
    }
    if (codes_.utf8 && (c == 0xE2 || c == 0xEF)) {
      // An invisible format character is shown by its name in a span of its own, so
      // that it can neither reorder nor hide the text around it.
      if (const char32_t hidden = InvisibleFormatAt(line, i); hidden != 0) {
        std::string name;
        AppendCodeName(name, hidden);
        out += "<span class=\"cc\" title=\"invisible format character\">";
        AppendEscaped(out, name);
        out += "</span>";
        i += kInvisibleFormatBytes;
      } else {
        out.push_back(static_cast<char>(c));
        ++i;
      }
      continue;
    }
    std::size_t j = i;
    if (walkByTable_) {
      while (j < stop && kind_[static_cast<unsigned char>(line[j])] == kAsItStands) ++j;
    } else {
      j = FindMarkupByte(line.substr(0, stop), i);
    }
    if (j > i) {
      out.append(line.data() + i, j - i);
      i = j;
    } else if (i < stop) {
      AppendChar(out, c);
      ++i;
    }
  }
  Close(out, open);
}

}  // namespace corvex
