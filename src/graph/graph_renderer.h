// The interface of the graph module, corvex-graph.so: Graphviz's library lays out a
// graph given in the DOT language and renders it. The program opens the module only
// when a run draws a graph, so that no other run loads Graphviz.
#pragma once

#include <cstddef>

extern "C" {

// Receives the rendered bytes, in pieces.
typedef void (*CorvexGraphWrite)(void* arg, const char* bytes, std::size_t length);

// Lays out `dot` with the dot layout and renders it as `format` ("svg", "png", "pdf").
// Returns 0, or 1 with a one-line reason in `error` (at most `errorSize` bytes with
// its terminating zero).
typedef int (*CorvexGraphRender)(const char* dot, std::size_t dotLength, const char* format,
                                 CorvexGraphWrite write, void* arg, char* error, std::size_t errorSize);

// One step of the drawing of a laid-out graph, in points, y upwards, as Graphviz
// draws it: a shape, or a line of text.
enum CorvexGraphStepKind { kCorvexPolygon, kCorvexPolyline, kCorvexBezier, kCorvexEllipse, kCorvexText };
typedef struct {
  int kind;
  // x, y pairs: the polygon's corners, the polyline's points, the Bezier curve's start
  // and then three for each piece; an ellipse's centre and its half width and height;
  // the text's anchor on its baseline.
  const double* points;
  std::size_t count;  // pairs
  int filled;
  long pen;   // 0xRRGGBB, -1 for none
  long fill;  // 0xRRGGBB, -1 for none
  double lineWidth;
  int dashed;
  const char* text;  // UTF-8
  double fontSize;
  double textWidth;  // the width the layout gave the text
  int align;         // -1 the anchor is the text's left end, 0 its middle, 1 its right end
  const char* link;  // the URL of the node drawn, or null
  int object;        // the object drawn, counted from 0: a node's steps share it
} CorvexGraphStep;
typedef void (*CorvexGraphStepSink)(void* arg, const CorvexGraphStep* step);

// Lays out `dot` with the dot layout and hands each step of its drawing to `sink`:
// the boxes of the clusters, then the nodes, then the edges. `bounds` receives the
// drawing's left, bottom, right and top. Returns 0, or 1 with a reason in `error`.
typedef int (*CorvexGraphDraw)(const char* dot, std::size_t dotLength, CorvexGraphStepSink sink, void* arg,
                               double* bounds, char* error, std::size_t errorSize);
}

inline constexpr const char* kGraphModuleName = "corvex-graph.so";
inline constexpr const char* kGraphModuleEntry = "corvex_graph_render";
inline constexpr const char* kGraphModuleDrawEntry = "corvex_graph_draw";
