// The call graph's sheet (see PageRenderer::DrawGraph): the shapes Graphviz drew, as
// paths, and the labels as text in the listing's fonts, each stretched or narrowed to
// the width the layout gave it, so that it stays inside its box whatever face
// measured it; a node is a link to its routine's page.
#include <algorithm>
#include <cmath>
#include <new>

#include "pdf_module/pdf_renderer.h"

namespace corvex {
namespace {

// Turns one laid-out graph into one PDF page: a string of drawing operators grows piece by piece
// and is handed over whole at the end. The title comes first in page coordinates; then a saved
// graphics state with one scale and shift lets the shapes be written in the layout's own
// coordinates. Text shapes go through AppendText, which asks fonts_ for glyphs and codes, and the
// other shapes become painted paths. Links lie outside that scaled state, so their boxes are
// converted by the same scale and shift before the page object is written.
constexpr double kMargin = 36;       // around the sheet, in points
constexpr double kTitleSize = 12;    // the title's type size
constexpr double kTitleBand = 24;    // the title's room above the graph
constexpr double kKappa = 0.5523;    // a quarter ellipse's Bezier handles

// The operator brings its own leading space and line end, so a plain " " chains the points of a
// curve: 12.5 and 30 with " m\n" give "12.5 30 m".
void AppendPoint(std::string& out, double x, double y, const char* op) {
  AppendNumber(out, x);
  out += ' ';
  AppendNumber(out, y);
  out += op;
}

// Takes the colour as 0xRRGGBB and writes parts of 0 to 1: 0xff8000 with "rg\n" gives "1 0.502 0
// rg". Callers test for a negative value first, which stands for no colour.
void AppendColour(std::string& out, std::int32_t rgb, const char* op) {
  for (const int shift : {16, 8, 0}) {
    AppendNumber(out, ((rgb >> shift) & 0xff) / 255.0, 3);
    out += ' ';
  }
  out += op;
}

}  // namespace

// Running out of memory is kept in outOfMemory_ rather than thrown on, and later calls then return
// at once.
void PdfRenderer::DrawGraph(const GraphDrawing& drawing, const std::function<int(int)>& linkedPage) {
  if (outOfMemory_) return;
  try {
    DrawGraphOrThrow(drawing, linkedPage);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
}

// Writes only font choices and strings, so the caller must have opened a text object and set its
// matrix. Fonts are chosen at size 1, which leaves the type size to that matrix.
void PdfRenderer::AppendText(std::string& content, std::string_view utf8, bool bold) {
  // Runs of one font each; every glyph is one cell wide, so each run starts where the
  // one before it ended.
  const int face = bold ? 1 : 0;
  int font = -1;
  std::string run;
  const auto flush = [&] {
    if (run.empty()) return;
    AppendLiteral(content, run);
    content += " Tj\n";
    run.clear();
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t character = byte;
    std::size_t length = 1;
    // The length is at least 1 whatever the decoder returns, so the loop always moves on.
    if (byte >= 0x80) length = std::max<std::size_t>(1, DecodeUtf8(utf8.substr(i), true, &character));
    i += length;
    // Load fills the ASCII table from 32 on, so control characters have no glyph to look up.
    if (character < 32) continue;
    FontGlyph glyph{static_cast<std::uint16_t>(face), 0};
    code_.clear();
    if (character < 127 && fonts_.DrawsAscii(face, static_cast<unsigned char>(character))) {
      fonts_.NoteAscii(face, static_cast<unsigned char>(character));
      code_ += static_cast<char>(character);
    } else {
      glyph = fonts_.Find(character, bold);
      fonts_.AppendCode(code_, glyph, character);
    }
    // The finished run must go out before the new font is named, or its codes would be read in the
    // wrong font. The new code is added after that.
    if (glyph.font != font) {
      flush();
      content += "/F";
      AppendInteger(content, glyph.font);
      content += " 1 Tf\n";
      font = glyph.font;
    }
    run += code_;
  }
  flush();
}

// The text matrix holds separate sizes across and upwards. Ten characters of advance 0.6 at size
// 10 are naturally 60 wide; a layout width of 54 makes the size across 9 while the height stays
// 10.
void PdfRenderer::DrawGraphText(const GraphShape& shape, std::string& content) {
  if (shape.points.size() < 2 || shape.text.empty() || shape.fontSize <= 0) return;
  double characters = 0;
  // Counts the bytes that do not continue a UTF-8 sequence, so a two-byte character counts once.
  for (const char c : shape.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  const double natural = characters * measures_.advance * shape.fontSize;
  // The layout's width, where it gave one; the face's own advance else.
  const double width = shape.textWidth > 0 ? shape.textWidth : natural;
  const double across = natural > 0 ? shape.fontSize * width / natural : shape.fontSize;
  // The point is the left edge, the middle or the right edge of the text by the sign of align: at
  // x = 100 and width 54 the text starts at 100, 73 or 46.
  const double left = shape.points[0] - (shape.align < 0 ? 0 : shape.align == 0 ? width / 2 : width);
  content += "BT\n";
  if (shape.pen >= 0) AppendColour(content, shape.pen, "rg\n");
  AppendNumber(content, across, 4);
  content += " 0 0 ";
  AppendNumber(content, shape.fontSize, 4);
  content += ' ';
  AppendPoint(content, left, shape.points[1], " Tm\n");
  AppendText(content, shape.text, false);
  content += "ET\n";
}

// Colour, line width and dash stay in force from shape to shape, since no state is saved around
// each one. A stroked shape therefore sets them all, even the solid line.
void PdfRenderer::DrawGraphShape(const GraphShape& shape, std::string& content) {
  const std::vector<double>& p = shape.points;
  const std::size_t pairs = p.size() / 2;
  if (pairs == 0) return;
  const bool fill = shape.filled && shape.fill >= 0;
  const bool stroke = shape.pen >= 0;
  if (!fill && !stroke) return;
  if (fill) AppendColour(content, shape.fill, "rg\n");
  if (stroke) {
    AppendColour(content, shape.pen, "RG\n");
    AppendNumber(content, shape.lineWidth);
    content += " w\n";
    content += shape.dashed ? "[4 3] 0 d\n" : "[] 0 d\n";
  }
  bool closed = shape.kind != GraphShape::Kind::kPolyline;
  switch (shape.kind) {
    case GraphShape::Kind::kEllipse: {
      if (pairs < 2) return;
      // For an ellipse the second pair is not a point but the two radii.
      const double x = p[0], y = p[1], rx = p[2], ry = p[3];
      const double kx = kKappa * rx, ky = kKappa * ry;
      AppendPoint(content, x + rx, y, " m\n");
      // Four quarters, counter-clockwise from the right.
      const double quarters[4][6] = {{x + rx, y + ky, x + kx, y + ry, x, y + ry},
                                     {x - kx, y + ry, x - rx, y + ky, x - rx, y},
                                     {x - rx, y - ky, x - kx, y - ry, x, y - ry},
                                     {x + kx, y - ry, x + rx, y - ky, x + rx, y}};
      for (const auto& q : quarters) {
        AppendPoint(content, q[0], q[1], " ");
        AppendPoint(content, q[2], q[3], " ");
        AppendPoint(content, q[4], q[5], " c\n");
      }
      break;
    }
    case GraphShape::Kind::kBezier:
      AppendPoint(content, p[0], p[1], " m\n");
      // After the start point each curve takes three pairs, two handles and an end. Seven pairs
      // give two curves; pairs left over that do not fill a group are not drawn.
      for (std::size_t k = 1; k + 2 < pairs; k += 3) {
        AppendPoint(content, p[2 * k], p[2 * k + 1], " ");
        AppendPoint(content, p[2 * k + 2], p[2 * k + 3], " ");
        AppendPoint(content, p[2 * k + 4], p[2 * k + 5], " c\n");
      }
      // An unfilled curve stays open, or a straight line would be drawn from its end back to its
      // start.
      closed = shape.filled;
      break;
    case GraphShape::Kind::kPolygon:
    case GraphShape::Kind::kPolyline:
      AppendPoint(content, p[0], p[1], " m\n");
      for (std::size_t k = 1; k < pairs; ++k) AppendPoint(content, p[2 * k], p[2 * k + 1], " l\n");
      break;
    case GraphShape::Kind::kText:
      return;
  }
  // The lower-case b and s close the path before stroking it, B and S leave it open; f needs no
  // closing, as filling closes the path by itself. A shape with neither fill nor stroke has
  // returned above.
  content += fill ? (stroke ? (closed ? "b\n" : "B\n") : "f\n") : (closed ? "s\n" : "S\n");
}

void PdfRenderer::DrawGraphOrThrow(const GraphDrawing& drawing, const std::function<int(int)>& linkedPage) {
  if (!loadFailure_.empty()) return;
  // The sheet of printed pages ends here; the next printed page begins a sheet.
  if (sheetOpen_) EndSheet();
  // Moves to the last frame of the current sheet, so that the next one starts a new sheet: with 4
  // frames to a sheet, 5 becomes 7 and the next is 8.
  if (frame_ >= 0) frame_ = (frame_ / layout_.framesPerSheet + 1) * layout_.framesPerSheet - 1;

  // At least 1 point each way, so that an empty or flat drawing does not divide by zero in the
  // scale.
  const double graphWidth = std::max(1.0, drawing.right - drawing.left);
  const double graphHeight = std::max(1.0, drawing.top - drawing.bottom);
  const double shorter = std::min(layout_.sheetWidth, layout_.sheetHeight);
  const double longer = std::max(layout_.sheetWidth, layout_.sheetHeight);
  const bool sideways = graphWidth > graphHeight;
  const double width = sideways ? longer : shorter;
  const double height = sideways ? shorter : longer;
  const double roomWidth = width - 2 * kMargin;
  const double roomHeight = height - 2 * kMargin - kTitleBand;
  // Scaled down to fit, never up: a small graph keeps the size it was laid out at.
  const double scale = std::min({1.0, roomWidth / graphWidth, roomHeight / graphHeight});
  // Centres the graph across and sets its top just under the title band. With a width of 800, a
  // graph from 10 to 374 at scale 1 gets a shift of 208 and lies between 218 and 582.
  const double shiftX = kMargin + (roomWidth - graphWidth * scale) / 2 - drawing.left * scale;
  const double shiftY = height - kMargin - kTitleBand - graphHeight * scale - drawing.bottom * scale;

  // The number is needed before the page is written, because both lists record it now and the
  // object follows last.
  const int sheet = file_.Reserve();
  graphSheets_.push_back(sheet);
  kids_.push_back(sheet);
  std::string content = "BT\n0 0 0 rg\n";
  AppendNumber(content, kTitleSize);
  content += " 0 0 ";
  AppendNumber(content, kTitleSize);
  content += ' ';
  AppendPoint(content, kMargin, height - kMargin - kTitleSize, " Tm\n");
  AppendText(content, drawing.title, true);
  content += "ET\nq\n1 J 1 j\n";
  AppendNumber(content, scale, 5);
  content += " 0 0 ";
  AppendNumber(content, scale, 5);
  content += ' ';
  AppendPoint(content, shiftX, shiftY, " cm\n");
  for (const GraphShape& shape : drawing.shapes) {
    if (shape.kind == GraphShape::Kind::kText) {
      DrawGraphText(shape, content);
    } else {
      DrawGraphShape(shape, content);
    }
  }
  content += "Q\n";
  annotations_.clear();
  for (const GraphLink& link : drawing.links) {
    // Parts are passed as negative numbers, moved by one so that part 0 becomes -1 and stays apart
    // from 0, which is left for a link with neither part nor page.
    const int target = link.part >= 0 ? -link.part - 1 : link.page > 0 ? linkedPage(link.page) : 0;
    // Annotation boxes are in page coordinates and the matrix in the content does not reach them,
    // so this must stay in step with the scale and shift written there.
    AddLink(LinkBox{shiftX + link.left * scale, shiftY + link.bottom * scale, shiftX + link.right * scale,
                    shiftY + link.top * scale},
            target);
  }
  WritePageObject(sheet, width, height, content);
}

}  // namespace corvex
