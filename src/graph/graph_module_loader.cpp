// Opens the graph module (see graph_module_loader.h; platform/module_loader.h finds
// it). It stays loaded to the end of the run.
#include "graph/graph_module_loader.h"

#include <algorithm>
#include <vector>

#include "graph/graph_renderer.h"
#include "platform/module_loader.h"

namespace corvex {
namespace {

// Loads the graph module on first use and hides its C-style callbacks behind two functions:
// RenderGraph gathers output bytes into a string, and DrawGraph turns drawing steps into shapes
// and link boxes. Both go through Module(), which keeps the outcome of the single load, so after a
// failed load later calls report the same reason without another try. The two function pointers
// are either both set or both null, and the failure text is filled only in the second case. Both
// functions add to the caller's containers as the module calls back, so these can hold partial
// results after a failure.
struct LoadedModule {
  CorvexGraphRender render = nullptr;
  CorvexGraphDraw draw = nullptr;
  std::string failure;
};

// The second entry is looked up only when the first was found, so the message gives the reason of
// the first lookup that failed. Both are required: a module without the drawing entry cannot be
// used for rendering either.
LoadedModule Load() {
  ProgramModules modules;
  const ModuleEntry opened = modules.Open(kGraphModuleName, kGraphModuleEntry);
  const ModuleEntry draw =
      opened.address != nullptr ? modules.Open(kGraphModuleName, kGraphModuleDrawEntry) : ModuleEntry{};
  if (opened.address == nullptr || draw.address == nullptr) {
    return {nullptr, nullptr,
            std::string("cannot load the graph module ") + kGraphModuleName + ": " +
                (opened.address == nullptr ? opened.failure : draw.failure) +
                " (it needs Graphviz: apt-get install libgvc6 libxdot4)"};
  }
  // The compiler cannot check these casts, so the two function types must match what the module
  // exports under those names.
  return {reinterpret_cast<CorvexGraphRender>(opened.address), reinterpret_cast<CorvexGraphDraw>(draw.address),
          std::string()};
}

// The static local is initialised by the first call only, which puts off loading Graphviz until a
// graph is wanted.
const LoadedModule& Module() {
  static const LoadedModule module = Load();
  return module;
}

// Receives one chunk of rendered output. The length is passed on because PNG and PDF data can
// contain zero bytes, and the string's earlier content stays in front.
void Append(void* arg, const char* bytes, std::size_t length) {
  static_cast<std::string*>(arg)->append(bytes, length);
}

// A node's link: the box around every step that draws it.
struct Taking {
  GraphDrawing* drawing;
  // Grows together with drawing->links, so entry k is the URL of box k as long as both had equal
  // length at the start.
  std::vector<std::string>* linkTexts;  // beside drawing->links
  // The object whose box is last in the list; -1 before the first one.
  int linkObject = -1;
};

// Copies one step of the drawing into a GraphShape, so nothing in the result points into the
// module's memory.
void TakeStep(void* arg, const CorvexGraphStep* step) {
  auto& taking = *static_cast<Taking*>(arg);
  GraphShape shape;
  // The number is cast straight to the enum, so the module's kinds must keep the same order as
  // GraphShape::Kind. Clamping turns a number outside the range into the nearest kind: -1 becomes
  // a polygon.
  shape.kind = static_cast<GraphShape::Kind>(std::clamp(step->kind, 0, static_cast<int>(kCorvexText)));
  shape.filled = step->filled != 0;
  shape.dashed = step->dashed != 0;
  shape.pen = static_cast<std::int32_t>(step->pen);
  shape.fill = static_cast<std::int32_t>(step->fill);
  shape.lineWidth = step->lineWidth;
  // The count is in points and each has an x and a y: 3 points mean 6 numbers.
  shape.points.assign(step->points, step->points + 2 * step->count);
  if (step->text != nullptr) shape.text = step->text;
  shape.fontSize = step->fontSize;
  shape.textWidth = step->textWidth;
  shape.align = step->align;
  // Text is passed over because its only point is an anchor, which says nothing about its extent.
  if (step->link != nullptr && shape.kind != GraphShape::Kind::kText && !shape.points.empty()) {
    std::vector<GraphLink>& links = taking.drawing->links;
    // A new object number opens a new box. This relies on the steps of one object arriving
    // together; if another linked object came between them, the first would get a second box.
    if (taking.linkObject != step->object) {
      taking.linkObject = step->object;
      // The box starts with no extent, at the first point of the shape. Page 0 and part -1 mean no
      // target until the caller sets one from the URL.
      links.push_back(GraphLink{shape.points[0], shape.points[1], shape.points[0], shape.points[1], 0, -1});
      taking.linkTexts->push_back(step->link);
    }
    GraphLink& box = links.back();
    for (std::size_t k = 0; k + 1 < shape.points.size(); k += 2) {
      box.left = std::min(box.left, shape.points[k]);
      box.right = std::max(box.right, shape.points[k]);
      box.bottom = std::min(box.bottom, shape.points[k + 1]);
      box.top = std::max(box.top, shape.points[k + 1]);
    }
  }
  // Moved only after the link box has read the points. Appending keeps the drawing order, in which
  // later shapes cover earlier ones.
  taking.drawing->shapes.push_back(std::move(shape));
}

}  // namespace

bool RenderGraph(std::string_view dot, const char* format, std::string* out, std::string* failure) {
  const LoadedModule& module = Module();
  if (module.render == nullptr) {
    *failure = module.failure;
    return false;
  }
  // Zeroed, so the reason is an empty string if the module fails without writing one.
  char error[256] = {};
  // The text goes over as pointer and length because a string_view need not end in a zero byte.
  // Any result other than 0 is a failure.
  if (module.render(dot.data(), dot.size(), format, Append, out, error, sizeof error) != 0) {
    *failure = error;
    return false;
  }
  return true;
}

bool DrawGraph(std::string_view dot, GraphDrawing* drawing, std::vector<std::string>* linkTexts,
               std::string* failure) {
  const LoadedModule& module = Module();
  if (module.draw == nullptr) {
    *failure = module.failure;
    return false;
  }
  char error[256] = {};
  // Lives on the stack and is handed to TakeStep through the untyped argument; linkObject keeps
  // its -1, so the first linked shape opens a box.
  Taking taking{drawing, linkTexts};
  double bounds[4] = {};
  if (module.draw(dot.data(), dot.size(), TakeStep, &taking, bounds, error, sizeof error) != 0) {
    *failure = error;
    return false;
  }
  // The bounds are taken over only on success, in the order left, bottom, right, top.
  drawing->left = bounds[0];
  drawing->bottom = bounds[1];
  drawing->right = bounds[2];
  drawing->top = bounds[3];
  return true;
}

}  // namespace corvex
