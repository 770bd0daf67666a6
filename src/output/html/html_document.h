#pragma once

// The HTML page of a listing: one self-contained document, with the pages of the
// listing as the printer would have had them, a contents panel, its own style sheet
// and script, and a Content-Security-Policy that lets nothing else in. It is made
// from the listing's bytes and the facts gathered while they were written; how the
// listing is laid out is decided by the listing, how it shows in a browser here.

#include <string_view>

#include "output/html/html_text.h"
#include "output/listing_facts.h"
#include "platform/byte_io.h"

namespace corvex {

struct HtmlListing {
  std::string_view stream;  // the listing's bytes, as they went to the printer
  const ListingFacts& facts;
  TextCodes codes;
  std::string_view sourceName;
  std::string_view dateStamp;
  std::string_view timeStamp;
  int charsPerInch = 17;
};

// The Content-Security-Policy of the page: nothing but its own style sheet and script.
std::string PagePolicy();

// Writes the whole page to `out`.
void WriteHtmlListing(const HtmlListing& listing, ByteSink& out);

}  // namespace corvex
