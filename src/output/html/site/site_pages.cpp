/*
 * Builds the HTML of a site's pages as text appended to the caller's string. WriteFilePage gives a
 * line the id "L" and its number, and WriteIndexPage links to "#L" and a routine's line, so both
 * must keep that form. PageName supplies names that are unique within one list, and the caller
 * hands them back as IndexFile::page and inside the links. The class names in the markup are those
 * of the shared style sheet.
 */
#include "output/html/site/site_pages.h"

#include <algorithm>
#include <cctype>

#include "text/text_lines.h"

namespace corvex::site {
namespace {

// Line numbers are not selectable, so text copied from a page comes without them. The scroll
// margin keeps a linked line from ending up under the sticky bar.
constexpr std::string_view kStyle =
    "body{margin:0;font-family:sans-serif;background:#fafaf7;color:#222}"
    "nav{position:sticky;top:0;background:#eeeae0;padding:.4em 1em;border-bottom:1px solid #ccc}"
    "pre{margin:0;padding:.5em 0;font:13px/1.35 'DejaVu Sans Mono',monospace}"
    "pre span.l{display:block;padding-right:1em}"
    "pre span.l:target{background:#fff3b0}pre span.l{scroll-margin-top:3em}"
    "pre span.r{font-weight:bold}"
    "pre i{display:inline-block;width:6ch;color:#888;text-align:right;margin-right:1.5ch;font-style:normal;"
    "user-select:none}"
    "a{color:#0645ad;text-decoration:none}a:hover{text-decoration:underline}"
    "main{padding:0 1em 2em}li.hidden{display:none}ul{list-style:none;padding-left:1em}"
    "h2{font-size:1.1em;margin:1.2em 0 .3em}";

// A tab becomes eight spaces whatever its column, so byte columns must be applied to the raw text
// before it is escaped. Bytes from 128 on pass unchanged.
void Escape(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "        "; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += ' ';
        } else {
          out += c;
        }
    }
  }
}

void Head(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  Escape(out, title);
  out += "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
}

}  // namespace

// Different paths can meet in one name: "a/b.pas" and "a_b.pas" both give "a_b.pas.html", and the
// later one gets "a_b.pas~2.html". The result depends on the order of calls.
std::string PageName(std::string_view path, std::vector<std::string>& taken) {
  std::string name;
  for (const char c : path) name += c == '/' ? '_' : c;
  while (name.rfind("._", 0) == 0) name.erase(0, 2);
  std::string page = name + ".html";
  for (int n = 2; std::find(taken.begin(), taken.end(), page) != taken.end(); ++n) {
    page = name + "~" + std::to_string(n) + ".html";
  }
  taken.push_back(page);
  return page;
}

void WriteFilePage(std::string& out, std::string_view path, std::string_view text, const std::vector<Link>& links,
                   const std::vector<std::uint32_t>& routineLines) {
  Head(out, path);
  out += "<nav><a href=\"index.html\">Contents</a> &middot; ";
  Escape(out, path);
  out += "</nav>\n<pre>";
  std::size_t link = 0;
  std::size_t routine = 0;
  // Both lists are walked once alongside the lines, so they must be in ascending line order.
  ForEachLine(text, [&](std::string_view line, std::uint32_t number) {
    while (routine < routineLines.size() && routineLines[routine] < number) ++routine;
    const bool heading = routine < routineLines.size() && routineLines[routine] == number;
    const std::string n = std::to_string(number);
    out += "<span class=\"l";
    if (heading) out += " r";
    out += "\" id=\"L" + n + "\"><i>" + n + "</i>";
    std::size_t at = 0;
    while (link < links.size() && links[link].line < number) ++link;
    for (; link < links.size() && links[link].line == number; ++link) {
      const Link& l = links[link];
      // A link that overlaps the one before it or runs past the line is dropped and its text stays
      // plain: after a link over columns 5 to 7, at is 8 and a link at column 6 is skipped.
      if (l.column < at || l.column + l.length > line.size()) continue;
      Escape(out, line.substr(at, l.column - at));
      out += "<a href=\"" + l.href + "\">";
      Escape(out, line.substr(l.column, l.length));
      out += "</a>";
      at = l.column + l.length;
    }
    Escape(out, line.substr(at));
    // No line end follows: the span is a block, and inside pre a newline would show as an extra
    // blank line.
    out += "</span>";
  });
  out += "</pre>\n</body>\n</html>\n";
}

void WriteIndexPage(std::string& out, std::string_view title, const std::vector<IndexFile>& files) {
  Head(out, title);
  out += "<nav>";
  Escape(out, title);
  out += "</nav>\n<main>\n<h2>Files</h2>\n<ul id=\"files\">\n";
  for (const IndexFile& file : files) {
    out += "<li><a href=\"" + file.page + "\">";
    Escape(out, file.path);
    out += "</a> (" + std::to_string(file.lineCount) + " lines)</li>\n";
  }
  out += "</ul>\n<h2>Routines</h2>\n<p><label>Filter <input id=\"filter\" type=\"search\" "
         "placeholder=\"part of a name\"></label></p>\n<div id=\"routines\">\n";
  for (const IndexFile& file : files) {
    if (file.routines.empty()) continue;
    out += "<h3>";
    Escape(out, file.path);
    out += "</h3>\n<ul>\n";
    for (const IndexRoutine& routine : file.routines) {
      std::string lower;
      // The script lowers the typed text too, so the filter ignores case. The cast matters because
      // tolower is undefined for negative values.
      for (const char c : routine.spelling) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += "<li data-name=\"";
      Escape(out, lower);
      out += "\"><a href=\"" + file.page + "#L" + std::to_string(routine.line) + "\">";
      Escape(out, routine.spelling);
      out += "</a></li>\n";
    }
    out += "</ul>\n";
  }
  // An empty filter is found at position 0 of any name, so clearing the field shows the whole list
  // again.
  out += "</div>\n<script>\n"
         "document.getElementById('filter').addEventListener('input', function () {\n"
         "  var text = this.value.toLowerCase();\n"
         "  document.querySelectorAll('#routines li').forEach(function (item) {\n"
         "    item.classList.toggle('hidden', item.dataset.name.indexOf(text) < 0);\n"
         "  });\n"
         "});\n</script>\n</main>\n</body>\n</html>\n";
}

}  // namespace corvex::site
