#pragma once

// The HTML page of a listing: one self-contained document, with the pages of the
// listing as the printer would have had them, a contents panel, its own style sheet
// and script, and a Content-Security-Policy that lets nothing else in. It is made
// from the listing's bytes and the facts gathered while they were written, page by
// page as the bytes arrive; how the listing is laid out is decided by the listing,
// how it shows in a browser here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/html/html_text.h"
#include "output/listing_facts.h"
#include "platform/byte_io.h"

namespace corvex {

struct HtmlListing {
  const ListingFacts& facts;  // still growing while the listing is written
  TextCodes codes;
  std::string_view sourceName;
  std::string_view dateStamp;
  std::string_view timeStamp;
  int charsPerInch = 17;
  // The pages written: a link to a line of a book's other file leads where one of them
  // holds it.
  std::int16_t firstPage = 1;
  std::int16_t lastPage = 9999;
};

// The Content-Security-Policy of the page: nothing but its own style sheet and script.
std::string PagePolicy();

// Writes the page to `out` as the listing's bytes arrive: the head first, each part
// of the listing once all its bytes and the mark after it are there, and the contents
// panel and the script at the end (the style sheet shows the panel beside the pages).
// Every link leads to an anchor written before it: a page reference, a report entry
// and a line number all name lines listed earlier.
class HtmlPageWriter {
 public:
  HtmlPageWriter(const HtmlListing& listing, ByteSink& out);

  // `window` holds the listing's bytes from offset `windowStart` up to the last byte
  // written; writes what is complete. Returns the offset from which the bytes are still
  // needed: the window may drop those before it.
  std::uint64_t Write(std::string_view window, std::uint64_t windowStart);
  // Drops from `facts` (the listing's, which the writer reads) the marks and links of
  // what it has written.
  void ForgetWritten(ListingFacts& facts);
  // No more bytes come: writes the rest of `window` and ends the page.
  void Finish(std::string_view window, std::uint64_t windowStart);

 private:
  void WriteHead();
  void WriteMarks(std::string_view window, std::uint64_t windowStart, std::uint64_t end, bool final);
  void WriteSegment(const ListingMark& mark, std::string_view bytes, std::uint64_t offset);
  void WriteSourceLine(const ListingMark& mark, std::string_view line, std::uint64_t offset);
  void OpenSection(std::int16_t page);
  void CloseSection();
  void Flush();
  std::string Contents() const;
  std::string BookRoutines() const;
  std::string BookFiles() const;

  const HtmlListing& listing_;
  ByteSink& out_;
  Anchors anchors_;  // the anchors written so far
  HtmlLineWriter lines_;
  std::string body_;
  bool headWritten_ = false;
  bool sectionOpen_ = false;
  std::size_t nextMark_ = 0;
  int pendingReport_ = -1;
  std::array<std::int16_t, 5> reportPages_{};
};

}  // namespace corvex
