// The HTML page of a listing (see html_document.h): the head with its policy, the
// contents panel, and the pages walked mark by mark. The text of each line is made by
// html_text.cpp; the style sheet and the script are page.css and page.js.
#include "output/html/html_document.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "html_assets.h"
#include "version.h"

namespace corvex {
namespace {

// The digest in base64, as a policy names a script or a style sheet by it.
std::string Base64OfHex(std::string_view hex) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::vector<unsigned char> bytes;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
    bytes.push_back(static_cast<unsigned char>(nibble(hex[k]) << 4 | nibble(hex[k + 1])));
  }
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); k += 3) {
    const std::size_t left = bytes.size() - k;
    const unsigned group = bytes[k] << 16 | (left > 1 ? bytes[k + 1] << 8 : 0) | (left > 2 ? bytes[k + 2] : 0);
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

constexpr std::array<const char*, 3> kReportNames = {"Flow diagram", "Cross Reference List",
                                                      "Variable cross index"};

// The anchors the pages will hold, and the first page of each report, found from the
// marks before any page is written: the contents panel, written first, links to them.
struct PagePlan {
  Anchors anchors;
  std::array<std::int16_t, 3> reportPages{};
};

void PlanPages(const HtmlListing& listing, PagePlan& plan) {
  const std::vector<ListingMark>& marks = listing.facts.marks;
  int pendingReport = -1;
  for (std::size_t m = 0; m < marks.size(); ++m) {
    const ListingMark& mark = marks[m];
    const std::uint64_t end = m + 1 < marks.size() ? marks[m + 1].offset : listing.stream.size();
    if (mark.kind == MarkKind::kReport) pendingReport = mark.value;
    if (mark.kind != MarkKind::kHeading && mark.kind != MarkKind::kSource) continue;
    if (mark.offset >= end || mark.offset >= listing.stream.size()) continue;
    if (mark.kind == MarkKind::kSource) plan.anchors.AddLine(mark.value);
    if (mark.page == 0) continue;
    plan.anchors.AddPage(mark.page);
    if (pendingReport >= 0 && pendingReport < static_cast<int>(plan.reportPages.size())) {
      plan.reportPages[static_cast<std::size_t>(pendingReport)] = mark.page;
    }
    pendingReport = -1;
  }
}

// Writes the pages of the listing, in the order the marks give its bytes.
class PagesWriter {
 public:
  PagesWriter(const HtmlListing& listing, const Anchors& anchors, ByteSink& out)
      : listing_(listing), lines_(listing.codes, listing.facts, anchors), out_(out) {
    body_.reserve(kFlushAt + 4096);
  }

  void Write() {
    const std::vector<ListingMark>& marks = listing_.facts.marks;
    for (std::size_t m = 0; m < marks.size(); ++m) {
      const ListingMark& mark = marks[m];
      const std::uint64_t end = m + 1 < marks.size() ? marks[m + 1].offset : listing_.stream.size();
      WriteSegment(mark, std::min<std::uint64_t>(mark.offset, listing_.stream.size()),
                   std::min<std::uint64_t>(end, listing_.stream.size()));
      if (body_.size() >= kFlushAt) Flush();
    }
    CloseSection();
    Flush();
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;

  void Flush() {
    out_.Write(body_);
    body_.clear();
  }

  void WriteSegment(const ListingMark& mark, std::uint64_t begin, std::uint64_t end) {
    if (mark.kind == MarkKind::kCodes || mark.kind == MarkKind::kReport || begin >= end) return;
    bool first = true;
    ForEachLine(begin, end, [&](std::uint64_t from, std::uint64_t to) {
      switch (mark.kind) {
        case MarkKind::kHeading:
          OpenSection(mark.page);
          body_ += "<span class=\"hd\">";
          lines_.Append(body_, listing_.stream, from, to);
          body_ += "</span>\n";
          break;
        case MarkKind::kSource:
          OpenSection(mark.page);
          if (first) {
            WriteSourceLine(mark, from, to);
          } else {
            lines_.Append(body_, listing_.stream, from, to);
            body_ += '\n';
          }
          break;
        case MarkKind::kFeed:
          if (IsBlank(from, to)) break;
          OpenSection(0);
          body_ += "<span class=\"ft\">";
          lines_.Append(body_, listing_.stream, from, to);
          body_ += "</span>\n";
          break;
        default:
          OpenSection(mark.page);
          lines_.Append(body_, listing_.stream, from, to);
          body_ += '\n';
      }
      first = false;
    });
    if (mark.kind == MarkKind::kFeed) CloseSection();
  }

  void WriteSourceLine(const ListingMark& mark, std::uint64_t from, std::uint64_t to) {
    // A line number met again (past the 16-bit count) keeps its first anchor.
    const bool anchored = !written_.HasLine(mark.value);
    if (anchored) {
      written_.AddLine(mark.value);
      body_ += "<span id=\"L";
      body_ += std::to_string(mark.value);
      body_ += "\">";
    }
    const std::vector<std::int16_t>& references = listing_.facts.references;
    const std::size_t first = std::min<std::size_t>(mark.firstReference, references.size());
    const std::size_t count = std::min<std::size_t>(mark.referenceCount, references.size() - first);
    lines_.Append(body_, listing_.stream, from, to, references.data() + first, count);
    body_ += anchored ? "</span>\n" : "\n";
  }

  // Calls `line` with the bounds of each line of stream[begin, end), its line end
  // (a line feed, and a carriage return before it) left out.
  template <typename Line>
  void ForEachLine(std::uint64_t begin, std::uint64_t end, Line line) {
    const std::string_view stream = listing_.stream;
    std::uint64_t at = begin;
    while (at < end) {
      const std::size_t feed = stream.find('\n', at);
      const std::uint64_t stop = feed == std::string_view::npos || feed >= end ? end : feed;
      std::uint64_t last = stop;
      if (last > at && stream[last - 1] == '\r' && stop != end) --last;
      line(at, last);
      at = stop == end ? end : stop + 1;
    }
  }

  // A line of the page feed that shows nothing: blanks, the carriage return and the
  // form feed.
  bool IsBlank(std::uint64_t from, std::uint64_t to) const {
    for (std::uint64_t k = from; k < to; ++k) {
      const char c = listing_.stream[k];
      if (c != ' ' && c != '\r' && c != '\f') return false;
    }
    return true;
  }

  void OpenSection(std::int16_t page) {
    if (sectionOpen_) return;
    sectionOpen_ = true;
    body_ += "<section class=\"page\"";
    if (page != 0 && !written_.HasPage(page)) {
      written_.AddPage(page);
      const std::string number = std::to_string(page);
      body_ += " id=\"P" + number + "\" aria-label=\"Page " + number + "\"";
    }
    body_ += "><pre>";
  }

  void CloseSection() {
    if (!sectionOpen_) return;
    sectionOpen_ = false;
    body_ += "</pre></section>\n";
  }

  const HtmlListing& listing_;
  HtmlLineWriter lines_;
  ByteSink& out_;
  Anchors written_;  // the anchors written so far
  std::string body_;
  bool sectionOpen_ = false;
};

void AppendPageNumber(std::string& out, std::int16_t page) {
  out += "<span class=\"pg\">p.&nbsp;";
  out += std::to_string(page < 0 ? -page : page);
  out += "</span>";
}

// The contents panel: the routines by name, each leading to its heading line, and the
// reports, each leading to its first page.
std::string Contents(const HtmlListing& listing, const PagePlan& plan) {
  struct Routine {
    const RoutineFact* fact;
  };
  std::vector<Routine> routines;
  for (const RoutineFact& fact : listing.facts.routines) {
    if (!fact.name.empty()) routines.push_back({&fact});
  }
  std::stable_sort(routines.begin(), routines.end(), [](const Routine& a, const Routine& b) {
    return a.fact->name < b.fact->name;
  });

  std::string out = "<nav id=\"contents\" aria-label=\"Contents\">\n<h1>";
  AppendEscaped(out, listing.sourceName);
  out += "</h1>\n<p class=\"when\">";
  AppendEscaped(out, listing.dateStamp);
  out += ", ";
  AppendEscaped(out, listing.timeStamp);
  out += "</p>\n<h2 id=\"routines-head\">Routines</h2>\n"
         "<input id=\"filter\" type=\"search\" placeholder=\"Filter routines\" "
         "aria-label=\"Filter routines\" aria-controls=\"routines\" autocomplete=\"off\" hidden>\n"
         "<p id=\"shown\" aria-live=\"polite\"></p>\n"
         "<ol id=\"routines\" aria-labelledby=\"routines-head\">\n";
  for (const Routine& routine : routines) {
    const RoutineFact& fact = *routine.fact;
    const LinkTo target = LinkTarget(plan.anchors, fact.line, fact.page);
    out += "<li>";
    if (target) {
      out += "<a href=\"";
      AppendHref(out, target);
      out += "\">";
    } else {
      out += "<span class=\"name\">";
    }
    AppendEscaped(out, fact.name);
    out += target ? "</a>" : "</span>";
    AppendPageNumber(out, fact.page);
    out += "</li>\n";
  }
  out += "</ol>\n";
  if (routines.empty()) out += "<p>No routine headings.</p>\n";

  std::string reports;
  for (std::size_t r = 0; r < kReportNames.size(); ++r) {
    const std::int16_t page = plan.reportPages[r];
    if (page == 0) continue;
    reports += "<li><a href=\"#P" + std::to_string(page) + "\">" + kReportNames[r] + "</a>";
    AppendPageNumber(reports, page);
    reports += "</li>\n";
  }
  if (!reports.empty()) out += "<h2>Reports</h2>\n<ul>\n" + reports + "</ul>\n";
  out += "</nav>\n";
  return out;
}

}  // namespace

std::string PagePolicy() {
  return "default-src 'none'; style-src 'sha256-" + Base64OfHex(kPageStyleSha256) +
         "'; script-src 'sha256-" + Base64OfHex(kPageScriptSha256) +
         "'; base-uri 'none'; form-action 'none'";
}

void WriteHtmlListing(const HtmlListing& listing, ByteSink& out) {
  PagePlan plan;
  PlanPages(listing, plan);

  std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      PagePolicy() +
      "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"corvex " +
      std::string(kVersion) + "\">\n<title>";
  AppendEscaped(head, listing.sourceName);
  head += " - corvex listing</title>\n<style>";
  head += kPageStyle;
  head += "</style>\n</head>\n<body class=\"cpi" + std::to_string(listing.charsPerInch) +
          "\">\n<a class=\"skip\" href=\"#listing\">Skip to the listing</a>\n";
  out.Write(head);
  out.Write(Contents(listing, plan));
  out.Write("<main id=\"listing\" tabindex=\"-1\">\n");
  PagesWriter(listing, plan.anchors, out).Write();
  out.Write("</main>\n<script>");
  out.Write(kPageScript);
  out.Write("</script>\n</body>\n</html>\n");
}

}  // namespace corvex
