// A call graph as Graphviz laid it out and drew it, in points with y upwards: its
// shapes and texts in drawing order, and where its nodes lead. The PDF draws it as a
// page of its own with its own means (output/pdf/page_renderer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvex {

struct GraphShape {
  enum class Kind : std::uint8_t { kPolygon, kPolyline, kBezier, kEllipse, kText };
  Kind kind = Kind::kPolygon;
  bool filled = false;
  bool dashed = false;
  std::int32_t pen = 0;    // 0xRRGGBB, -1 for none
  std::int32_t fill = -1;  // 0xRRGGBB, -1 for none
  double lineWidth = 1;
  // x, y pairs: the corners or points; a Bezier curve's start and three for each
  // piece; an ellipse's centre and half width and height; a text's anchor.
  std::vector<double> points;
  std::string text;  // UTF-8
  double fontSize = 0;
  double textWidth = 0;  // the width the layout gave the text
  int align = 0;         // -1 anchored at its left end, 0 at its middle, 1 at its right end
};

// Where a node leads: the listing page of its routine, or another graph of the same
// run (a group's, from the graph of the groups).
struct GraphLink {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
  int page = 0;   // a listing page, 0 for none
  int part = -1;  // the index of a graph among those drawn, -1 for none
};

struct GraphDrawing {
  std::string title;  // UTF-8
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
  std::vector<GraphShape> shapes;
  std::vector<GraphLink> links;
};

}  // namespace corvex
