#pragma once

// Turns the bytes of one listing line into HTML text: every byte shows as its code
// page 437 character in UTF-8 (the bars as box-drawing characters; a UTF-8 listing's
// characters from 128 on stand as they are), markup characters
// are escaped, the hilite codes make bold text and the underline codes underlined
// text, and the spans the facts name become links. Nothing of the line can open an
// element of its own: the elements written are always closed within the line.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/listing_facts.h"

namespace corvex {

// The printer codes the text is read with; an empty code is never found.
struct TextCodes {
  std::string_view hiliteOn, hiliteOff, underlineOn, underlineOff;
  // The listing is UTF-8 (the modern dialect): bytes of 128 and more stand as they are.
  bool utf8 = false;
};

// Which lines and pages have anchors in the page, so that only links that lead
// somewhere are made. In a book the lines are those of the file being written (its
// chapter, from 1), and a line of another file is known to have an anchor when the
// page it stands on is one of the pages listed.
class Anchors {
 public:
  Anchors() : lines_(65536, false), pages_(65536, false) {}
  bool HasLine(std::int16_t line) const { return lines_[Index(line)]; }
  bool HasPage(std::int16_t page) const { return pages_[Index(page)]; }
  void AddLine(std::int16_t line) { lines_[Index(line)] = true; }
  void AddPage(std::int16_t page) { pages_[Index(page)] = true; }
  // The lines written from now on are those of `chapter` (0: no file of a book).
  void EnterChapter(std::uint32_t chapter) {
    if (chapter == chapter_) return;
    chapter_ = chapter;
    lines_.assign(lines_.size(), false);
  }
  std::uint32_t chapter() const { return chapter_; }
  void ListPages(std::int16_t first, std::int16_t last) {
    firstListed_ = first;
    lastListed_ = last;
  }
  bool Listed(std::int16_t page) const { return page >= firstListed_ && page <= lastListed_; }

 private:
  static std::size_t Index(std::int16_t n) { return static_cast<std::size_t>(n + 32768); }
  std::vector<bool> lines_;
  std::vector<bool> pages_;
  std::uint32_t chapter_ = 0;
  std::int16_t firstListed_ = 1;
  std::int16_t lastListed_ = 9999;
};

// Where a link leads: line or page `number` (a line of a book's file `chapter`), or
// nowhere.
struct LinkTo {
  char kind = 0;  // 'L' a line, 'P' a page, 0 nowhere
  std::int16_t number = 0;
  std::uint32_t chapter = 0;
  bool operator==(const LinkTo&) const = default;
  explicit operator bool() const { return kind != 0; }
};

// A link to the line, else to the page, that has an anchor; nowhere when neither has.
LinkTo LinkTarget(const Anchors& anchors, std::int16_t line, std::int16_t page);
// A link to `line` of a book's file `chapter`, listed on `page`: to the line while it is
// one of the file being written (as LinkTarget), else when its page is listed.
LinkTo ChapterLinkTarget(const Anchors& anchors, std::uint32_t chapter, std::int16_t line, std::int16_t page);
// The id of a listed line: "L123", or "F2L123" for line 123 of a book's second file.
void AppendLineId(std::string& out, std::uint32_t chapter, std::int16_t line);
// Appends "#L123", "#F2L123" or "#P4".
void AppendHref(std::string& out, LinkTo to);

// Appends `text` escaped, each byte as its code page 437 character: for names and
// other short texts outside the listing's lines.
void AppendEscaped(std::string& out, std::string_view text);

// Writes lines of the listing's byte stream as HTML text.
class HtmlLineWriter {
 public:
  HtmlLineWriter(const TextCodes& codes, const ListingFacts& facts, const Anchors& anchors);

  // Appends `line` (without its line end), which begins at `offset` of the listing's
  // byte stream, to `out`. The link spans of the facts that lie in it become links;
  // `references`, when given, are the entries named by the line's page references,
  // left to right, each taken by the next underlined "{PG n}" of the line. Lines are
  // appended in the order of the stream.
  void Append(std::string& out, std::string_view line, std::uint64_t offset,
              const std::int16_t* references = nullptr, std::size_t referenceCount = 0);
  // The spans of the facts' links that the lines appended so far have passed, and the
  // news that the facts dropped the first `count` of them.
  std::size_t linksPassed() const { return nextLink_; }
  void LinksDropped(std::size_t count) { nextLink_ -= std::min(count, nextLink_); }

 private:
  struct Style {
    bool bold = false;
    bool underline = false;
    LinkTo href;
    bool pageReference = false;
    bool operator==(const Style&) const = default;
  };
  static void Open(std::string& out, const Style& style);
  static void Close(std::string& out, const Style& style);
  // The length of the whole page reference (underlineOn "{PG" digits "}" underlineOff)
  // at `at`, or 0.
  std::size_t PageReferenceAt(std::string_view line, std::size_t at) const;

  TextCodes codes_;
  const ListingFacts& facts_;
  const Anchors& anchors_;
  std::size_t nextLink_ = 0;  // the first span of facts_.links not yet passed
  // By byte: 1 where the byte is written as it stands, 2 where it may begin a code.
  unsigned char kind_[256];
  // A code begins with a byte HTML takes as it stands, or the listing is UTF-8: text is
  // then walked by kind_ instead of searched for the bytes HTML cannot take.
  bool walkByTable_ = false;
};

}  // namespace corvex
