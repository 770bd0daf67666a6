// The HTML page of a listing (see html_document.h): the head with its policy, the
// pages walked mark by mark as their bytes arrive, and the contents panel at the end.
// The text of each line is made by html_text.cpp; the style sheet and the script are
// page.css and page.js.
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
  // Takes digits and letters of either case: OR with 0x20 turns 'A' into 'a', so both give 10. The
  // input must be hex digits, as nothing else is checked for.
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::vector<unsigned char> bytes;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
    bytes.push_back(static_cast<unsigned char>(nibble(hex[k]) << 4 | nibble(hex[k + 1])));
  }
  std::string text;
  // Three bytes become four characters, and a short last group is padded with '='. A 32-byte
  // digest makes ten full groups and one of two bytes: 43 characters and one '=', 44 in all.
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

constexpr std::array<const char*, 5> kReportNames = {"Flow diagram", "Cross Reference List",
                                                      "Variable cross index", "Callers List",
                                                      "Routines never called"};

// Calls `line` with each line of `bytes` and its offset from the start of `bytes`, its
// line end (a line feed, and a carriage return before it) left out.
template <typename Line>
void ForEachLine(std::string_view bytes, Line line) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t feed = bytes.find('\n', at);
    const std::size_t stop = feed == std::string_view::npos ? bytes.size() : feed;
    std::size_t last = stop;
    // The carriage return is dropped only when a line feed follows it; one that ends the bytes
    // stays in the line. "ab\r\ncd" gives "ab" at 0 and "cd" at 4, and a final line feed adds no
    // empty line.
    if (last > at && bytes[last - 1] == '\r' && stop != bytes.size()) --last;
    line(bytes.substr(at, last - at), at);
    at = stop == bytes.size() ? stop : stop + 1;
  }
}

// A line of the page feed that shows nothing: blanks, the carriage return and the form
// feed.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \r\f") == std::string_view::npos;
}

void AppendPageNumber(std::string& out, std::int16_t page) {
  out += "<span class=\"pg\">p.&nbsp;";
  // A negative page number is shown without its sign. The negation is done in int, so even -32768
  // does not overflow.
  out += std::to_string(page < 0 ? -page : page);
  out += "</span>";
}

// A large program's routine with a call graph of its own in the page: a link to it.
void AppendRoutineGraphLink(std::string& out, const std::vector<std::pair<std::int16_t, std::uint32_t>>& graphs,
                            const RoutineFact& fact) {
  const auto found = std::lower_bound(graphs.begin(), graphs.end(), std::make_pair(fact.line, std::uint32_t{0}));
  if (found == graphs.end() || found->first != fact.line) return;
  out += "<a class=\"calls\" href=\"#calls-" + std::to_string(found->second) + "\" title=\"Callers and callees\" "
         "aria-label=\"Callers and callees of ";
  AppendEscaped(out, fact.name);
  out += "\">calls</a>";
}

// Checked after each segment, not within one, so body_ can grow past this by the length of a
// segment.
constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace

// A browser compares these digests with the exact text between the style and script tags, so they
// must be those of kPageStyle and kPageScript byte for byte.
std::string PagePolicy() {
  return "default-src 'none'; style-src 'sha256-" + Base64OfHex(kPageStyleSha256) +
         "'; script-src 'sha256-" + Base64OfHex(kPageScriptSha256) +
         "'; base-uri 'none'; form-action 'none'";
}

HtmlPageWriter::HtmlPageWriter(const HtmlListing& listing, ByteSink& out)
    : listing_(listing), out_(out), lines_(listing.codes, listing.facts, anchors_) {
  body_.reserve(kFlushAt + 4096);
  anchors_.ListPages(listing.firstPage, listing.lastPage);
}

void HtmlPageWriter::WriteHead() {
  headWritten_ = true;
  body_ +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      PagePolicy() +
      "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"corvex " +
      std::string(kVersion) + "\">\n<title>";
  AppendEscaped(body_, listing_.sourceName);
  // Nothing may stand between the style tags and kPageStyle, not even a line break: the digest in
  // the policy would no longer match and the browser would refuse the style sheet.
  body_ += " - corvex listing</title>\n<style>";
  body_ += kPageStyle;
  body_ += "</style>\n</head>\n<body class=\"cpi" + std::to_string(listing_.charsPerInch) +
           "\">\n<a class=\"skip\" href=\"#contents\">Skip to the contents</a>\n"
           "<main id=\"listing\">\n";
}

std::uint64_t HtmlPageWriter::Write(std::string_view window, std::uint64_t windowStart) {
  if (!headWritten_) WriteHead();
  WriteMarks(window, windowStart, windowStart + window.size(), false);
  Flush();
  // The first mark not yet written is where the next call must resume. With marks at 0, 100 and
  // 250 and a window from 0 to 300, the first two are written and 250 is returned. Without marks
  // the whole window can go.
  const std::vector<ListingMark>& marks = listing_.facts.marks;
  return nextMark_ < marks.size() ? std::max(marks[nextMark_].offset, windowStart)
                                  : windowStart + window.size();
}

void HtmlPageWriter::ForgetWritten(ListingFacts& facts) {
  const std::size_t links = lines_.linksPassed();
  DropWrittenFacts(facts, nextMark_, links);
  lines_.LinksDropped(links);
  nextMark_ = 0;
}

void HtmlPageWriter::Finish(std::string_view window, std::uint64_t windowStart) {
  if (!headWritten_) WriteHead();
  WriteMarks(window, windowStart, windowStart + window.size(), true);
  CloseSection();
  body_ += listing_.facts.callGraphSection;
  body_ += "</main>\n";
  body_ += Contents();
  body_ += "<script>";
  body_ += kPageScript;
  body_ += "</script>\n</body>\n</html>\n";
  Flush();
}

// The parts of the window that are complete: each mark's bytes once the next mark is
// known and its bytes have arrived, or, at the end, up to the end of the stream.
void HtmlPageWriter::WriteMarks(std::string_view window, std::uint64_t windowStart, std::uint64_t end,
                                bool final) {
  const std::vector<ListingMark>& marks = listing_.facts.marks;
  for (; nextMark_ < marks.size(); ++nextMark_) {
    const ListingMark& mark = marks[nextMark_];
    const bool last = nextMark_ + 1 == marks.size();
    // Where the last mark ends is unknown until another follows, so it waits for a later call or
    // for Finish.
    if (last && !final) return;
    const std::uint64_t to = last ? end : std::min(marks[nextMark_ + 1].offset, end);
    if (!last && marks[nextMark_ + 1].offset > end && !final) return;
    // Keeps the subtractions below from wrapping when a mark starts before the window. The clamp
    // needs `to` at or after windowStart, which holds while marks ascend and the caller drops no
    // more than Write allowed.
    const std::uint64_t from = std::clamp(mark.offset, windowStart, to);
    WriteSegment(mark, window.substr(static_cast<std::size_t>(from - windowStart),
                                     static_cast<std::size_t>(to - from)),
                 from);
    if (body_.size() >= kFlushAt) Flush();
  }
}

void HtmlPageWriter::Flush() {
  out_.Write(body_);
  body_.clear();
}

void HtmlPageWriter::WriteSegment(const ListingMark& mark, std::string_view bytes, std::uint64_t offset) {
  if (mark.kind == MarkKind::kReport) {
    pendingReport_ = mark.value;
    // A book's reports come after its files: a line they name has no file, and its
    // link leads to the page.
    anchors_.EnterChapter(0);
    return;
  }
  if (mark.kind == MarkKind::kCodes || bytes.empty()) return;
  bool first = true;
  ForEachLine(bytes, [&](std::string_view line, std::size_t at) {
    switch (mark.kind) {
      case MarkKind::kHeading:
        OpenSection(mark.page);
        body_ += "<span class=\"hd\">";
        lines_.Append(body_, line, offset + at);
        body_ += "</span>\n";
        break;
      case MarkKind::kSource:
        OpenSection(mark.page);
        if (first) {
          WriteSourceLine(mark, line, offset + at);
        } else {
          lines_.Append(body_, line, offset + at);
          body_ += '\n';
        }
        break;
      case MarkKind::kFeed:
        if (IsBlank(line)) break;
        OpenSection(0);
        body_ += "<span class=\"ft\">";
        lines_.Append(body_, line, offset + at);
        body_ += "</span>\n";
        break;
      default:
        OpenSection(mark.page);
        lines_.Append(body_, line, offset + at);
        body_ += '\n';
    }
    first = false;
  });
  if (mark.kind == MarkKind::kFeed) CloseSection();
}

void HtmlPageWriter::WriteSourceLine(const ListingMark& mark, std::string_view line, std::uint64_t offset) {
  // A line number met again (past the 16-bit count) keeps its first anchor.
  anchors_.EnterChapter(mark.chapter);
  const bool anchored = !anchors_.HasLine(mark.value);
  if (anchored) {
    anchors_.AddLine(mark.value);
    body_ += "<span id=\"";
    AppendLineId(body_, mark.chapter, mark.value);
    body_ += "\">";
  }
  const std::vector<std::int16_t>& references = listing_.facts.references;
  const std::size_t first = std::min<std::size_t>(mark.firstReference, references.size());
  const std::size_t count = std::min<std::size_t>(mark.referenceCount, references.size() - first);
  lines_.Append(body_, line, offset, references.data() + first, count);
  body_ += anchored ? "</span>\n" : "\n";
}

void HtmlPageWriter::OpenSection(std::int16_t page) {
  // Called for every line that is shown, but only the first one after a close opens a section, so
  // a page with nothing to show leaves no empty section.
  if (sectionOpen_) return;
  sectionOpen_ = true;
  body_ += "<section class=\"page\"";
  // An id must be unique in the document, so a page number met again opens a section without one.
  if (page != 0 && !anchors_.HasPage(page)) {
    anchors_.AddPage(page);
    const std::string number = std::to_string(page);
    body_ += " id=\"P" + number + "\" aria-label=\"Page " + number + "\"";
    if (pendingReport_ >= 0 && pendingReport_ < static_cast<int>(reportPages_.size())) {
      reportPages_[static_cast<std::size_t>(pendingReport_)] = page;
    }
  }
  // Cleared even when no page was recorded, so that a report is never tied to a later, unrelated
  // page.
  pendingReport_ = -1;
  body_ += "><pre>";
}

void HtmlPageWriter::CloseSection() {
  if (!sectionOpen_) return;
  sectionOpen_ = false;
  body_ += "</pre></section>\n";
}

// The contents panel: the routines by name, each leading to its heading line, and the
// reports, each leading to its first page.
std::string HtmlPageWriter::Contents() const {
  const ListingFacts& facts = listing_.facts;
  std::vector<const RoutineFact*> routines;
  // A single modern file lists every heading its first pass found, past the entries'
  // room too.
  std::vector<RoutineFact> fileHeadings;
  if (facts.headingRowsAreTargets) {
    fileHeadings.reserve(facts.bookTargets.size());
    for (const BookTarget& target : facts.bookTargets) {
      if (!target.name.empty()) fileHeadings.push_back(RoutineFact{target.name, target.page, target.line, 0});
    }
    for (const RoutineFact& fact : fileHeadings) routines.push_back(&fact);
  } else if (facts.bookFiles.empty()) {
    for (const RoutineFact& fact : facts.routines) {
      if (!fact.name.empty()) routines.push_back(&fact);
    }
  }
  std::stable_sort(routines.begin(), routines.end(),
                   [](const RoutineFact* a, const RoutineFact* b) { return a->name < b->name; });

  std::string out = "<nav id=\"contents\" aria-label=\"Contents\" tabindex=\"-1\">\n<h1>";
  AppendEscaped(out, listing_.sourceName);
  out += "</h1>\n<p class=\"when\">";
  AppendEscaped(out, listing_.dateStamp);
  out += ", ";
  AppendEscaped(out, listing_.timeStamp);
  out += "</p>\n";
  if (!facts.bookFiles.empty()) out += BookFiles();
  out += "<h2 id=\"routines-head\">Routines</h2>\n"
         "<input id=\"filter\" type=\"search\" placeholder=\"Filter routines\" "
         "aria-label=\"Filter routines\" aria-controls=\"routines\" autocomplete=\"off\" hidden>\n"
         "<p id=\"shown\" aria-live=\"polite\"></p>\n"
         "<ol id=\"routines\" aria-labelledby=\"routines-head\">\n";
  if (!facts.bookFiles.empty()) out += BookRoutines();
  for (const RoutineFact* fact : routines) {
    const LinkTo target = LinkTarget(anchors_, fact->line, fact->page);
    out += "<li>";
    if (target) {
      out += "<a href=\"";
      AppendHref(out, target);
      out += "\">";
    } else {
      out += "<span class=\"name\">";
    }
    AppendEscaped(out, fact->name);
    out += target ? "</a>" : "</span>";
    AppendRoutineGraphLink(out, listing_.facts.routineGraphs, *fact);
    AppendPageNumber(out, fact->page);
    out += "</li>\n";
  }
  out += "</ol>\n";
  if (routines.empty() && facts.bookTargets.empty()) out += "<p>No routine headings.</p>\n";


  std::string reports;
  for (std::size_t r = 0; r < kReportNames.size(); ++r) {
    const std::int16_t page = reportPages_[r];
    if (page == 0) continue;
    reports += "<li><a href=\"#P" + std::to_string(page) + "\">" + kReportNames[r] + "</a>";
    AppendPageNumber(reports, page);
    reports += "</li>\n";
  }
  if (!listing_.facts.callGraphSection.empty()) reports += "<li><a href=\"#call-graph\">Call graph</a></li>\n";
  if (!reports.empty()) out += "<h2>Reports</h2>\n<ul>\n" + reports + "</ul>\n";
  out += "</nav>\n";
  return out;
}

// A book's routines in the contents panel: every body of every file by name, each
// leading to its heading line, with its file and page.
std::string HtmlPageWriter::BookRoutines() const {
  const ListingFacts& facts = listing_.facts;
  std::vector<const BookTarget*> targets;
  targets.reserve(facts.bookTargets.size());
  for (const BookTarget& target : facts.bookTargets) {
    if (target.body) targets.push_back(&target);
  }
  std::stable_sort(targets.begin(), targets.end(),
                   [](const BookTarget* a, const BookTarget* b) { return a->name < b->name; });
  std::string out;
  for (const BookTarget* target : targets) {
    const LinkTo to = ChapterLinkTarget(anchors_, target->chapter, target->line, target->page);
    out += "<li>";
    if (to) {
      out += "<a href=\"";
      AppendHref(out, to);
      out += "\">";
    } else {
      out += "<span class=\"name\">";
    }
    AppendEscaped(out, target->name);
    out += to ? "</a>" : "</span>";
    out += "<span class=\"pg\">";
    if (target->chapter >= 1 && target->chapter <= facts.bookFiles.size()) {
      AppendEscaped(out, facts.bookFiles[target->chapter - 1].path);
      out += ", ";
    }
    out += "p.&nbsp;" + std::to_string(target->page) + "</span></li>\n";
  }
  return out;
}

// A book's files, each leading to its first page.
std::string HtmlPageWriter::BookFiles() const {
  std::string out = "<h2 id=\"files-head\">Files</h2>\n<ol id=\"files\" aria-labelledby=\"files-head\">\n";
  for (const ChapterFact& file : listing_.facts.bookFiles) {
    const bool shown = anchors_.HasPage(file.firstPage);
    out += shown ? "<li><a href=\"#P" + std::to_string(file.firstPage) + "\">" : std::string("<li><span class=\"name\">");
    AppendEscaped(out, file.path);
    out += shown ? "</a>" : "</span>";
    AppendPageNumber(out, file.firstPage);
    out += "</li>\n";
  }
  return out + "</ol>\n";
}

}  // namespace corvex
