// The drawing of a laid-out graph, step by step (see graph/graph_renderer.h): Graphviz
// lays the graph out and writes its drawing as xdot attributes of the graph's objects,
// which libxdot reads; each step goes to the caller with the colours, line and font in
// force, so that the caller draws the graph with its own means.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#include <graphviz/xdot.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graph/graph_renderer.h"
#include "graph_module/graphviz_context.h"

namespace {

// A colour of the drawing, "#rrggbb" or "#rrggbbaa", as 0xRRGGBB; -1 for a transparent
// one. A colour named otherwise is black: the graphs drawn give every colour in hex.
long ColourOf(const char* text) {
  if (text == nullptr) return -1;
  if (std::strcmp(text, "transparent") == 0) return -1;
  if (text[0] != '#') return 0;
  const std::size_t length = std::strlen(text + 1);
  if (length != 6 && length != 8) return 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text + 1, &end, 16);
  if (*end != '\0') return 0;
  if (length == 8) return (value & 0xff) == 0 ? -1 : static_cast<long>(value >> 8);
  return static_cast<long>(value);
}

// What each step is drawn with, as the drawing's operations set it.
struct Pen {
  long pen = 0;
  long fill = -1;
  double lineWidth = 1;
  bool dashed = false;
  double fontSize = 14;
};

struct Walk {
  CorvexGraphStepSink sink;
  void* arg;
  int object = 0;
  std::vector<double> points;
};

void Style(Pen& pen, const char* style) {
  if (std::strcmp(style, "dashed") == 0 || std::strcmp(style, "dotted") == 0) {
    pen.dashed = true;
  } else if (std::strcmp(style, "solid") == 0) {
    pen.dashed = false;
    pen.lineWidth = 1;
  } else if (std::strcmp(style, "bold") == 0) {
    pen.lineWidth = 2;
  } else if (std::strncmp(style, "setlinewidth(", 13) == 0) {
    pen.lineWidth = std::atof(style + 13);
  }
}

// The steps of one xdot attribute of `object` (null when it has none).
void Steps(Walk& walk, void* object, const char* attribute, const char* link) {
  char* text = agget(object, const_cast<char*>(attribute));
  if (text == nullptr || *text == '\0') return;
  xdot* drawing = parseXDot(text);
  if (drawing == nullptr) return;
  Pen pen;
  for (int i = 0; i < drawing->cnt; ++i) {
    const xdot_op& op = drawing->ops[i];
    CorvexGraphStep step{};
    step.link = link;
    step.object = walk.object;
    const auto shape = [&](int kind, const xdot_polyline& line, bool filled) {
      walk.points.clear();
      for (int k = 0; k < line.cnt; ++k) {
        walk.points.push_back(line.pts[k].x);
        walk.points.push_back(line.pts[k].y);
      }
      step.kind = kind;
      step.count = static_cast<std::size_t>(line.cnt);
      step.filled = filled ? 1 : 0;
    };
    switch (op.kind) {
      case xd_filled_polygon:
      case xd_unfilled_polygon:
        shape(kCorvexPolygon, op.u.polygon, op.kind == xd_filled_polygon);
        break;
      case xd_filled_bezier:
      case xd_unfilled_bezier:
        shape(kCorvexBezier, op.u.bezier, op.kind == xd_filled_bezier);
        break;
      case xd_polyline:
        shape(kCorvexPolyline, op.u.polyline, false);
        break;
      case xd_filled_ellipse:
      case xd_unfilled_ellipse:
        walk.points = {op.u.ellipse.x, op.u.ellipse.y, op.u.ellipse.w, op.u.ellipse.h};
        step.kind = kCorvexEllipse;
        step.count = 2;
        step.filled = op.kind == xd_filled_ellipse ? 1 : 0;
        break;
      case xd_text:
        walk.points = {op.u.text.x, op.u.text.y};
        step.kind = kCorvexText;
        step.count = 1;
        step.text = op.u.text.text;
        step.textWidth = op.u.text.width;
        step.align = op.u.text.align == xd_left ? -1 : op.u.text.align == xd_right ? 1 : 0;
        break;
      case xd_pen_color:
        pen.pen = ColourOf(op.u.color);
        continue;
      case xd_fill_color:
        pen.fill = ColourOf(op.u.color);
        continue;
      case xd_style:
        Style(pen, op.u.style);
        continue;
      case xd_font:
        pen.fontSize = op.u.font.size;
        continue;
      default:
        continue;  // gradients, images and font characters: the graphs drawn have none
    }
    step.points = walk.points.data();
    step.pen = pen.pen;
    step.fill = pen.fill;
    step.lineWidth = pen.lineWidth;
    step.dashed = pen.dashed ? 1 : 0;
    step.fontSize = pen.fontSize;
    walk.sink(walk.arg, &step);
  }
  freeXDot(drawing);
}

// The boxes of the clusters of `graph`, and of those within them.
void Clusters(Walk& walk, Agraph_t* graph) {
  for (Agraph_t* sub = agfstsubg(graph); sub != nullptr; sub = agnxtsubg(sub)) {
    if (std::strncmp(agnameof(sub), "cluster", 7) == 0) {
      Steps(walk, sub, "_draw_", nullptr);
      Steps(walk, sub, "_ldraw_", nullptr);
      ++walk.object;
    }
    Clusters(walk, sub);
  }
}

void Draw(Walk& walk, Agraph_t* graph) {
  Clusters(walk, graph);
  for (Agnode_t* node = agfstnode(graph); node != nullptr; node = agnxtnode(graph, node)) {
    const char* url = agget(node, const_cast<char*>("URL"));
    const char* link = url != nullptr && *url != '\0' ? url : nullptr;
    Steps(walk, node, "_draw_", link);
    Steps(walk, node, "_ldraw_", link);
    ++walk.object;
  }
  for (Agnode_t* node = agfstnode(graph); node != nullptr; node = agnxtnode(graph, node)) {
    for (Agedge_t* edge = agfstout(graph, node); edge != nullptr; edge = agnxtout(graph, edge)) {
      for (const char* attribute : {"_draw_", "_hdraw_", "_tdraw_", "_ldraw_"}) {
        Steps(walk, edge, attribute, nullptr);
      }
      ++walk.object;
    }
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int corvex_graph_draw(const char* dot, std::size_t dotLength,
                                                                        CorvexGraphStepSink sink, void* arg,
                                                                        double* bounds, char* error,
                                                                        std::size_t errorSize) {
  return WithLaidOutGraph(dot, dotLength, error, errorSize, [&](GVC_t* gvc, Agraph_t* graph) {
    // The xdot renderer leaves the drawing in the objects' attributes; its text is not needed.
    char* data = nullptr;
    unsigned int length = 0;
    int result = 0;
    if (gvRenderData(gvc, graph, "xdot", &data, &length) != 0) {
      result = GraphFailure(error, errorSize, "Graphviz has no xdot renderer");
    } else {
      const char* extent = agget(graph, const_cast<char*>("bb"));
      bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
      if (extent != nullptr) std::sscanf(extent, "%lf,%lf,%lf,%lf", &bounds[0], &bounds[1], &bounds[2], &bounds[3]);
      Walk walk{sink, arg, 0, {}};
      Draw(walk, graph);
    }
    if (data != nullptr) gvFreeRenderData(data);
    return result;
  });
}
