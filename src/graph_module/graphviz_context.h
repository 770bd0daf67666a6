// The one Graphviz context of the graph module, made at its first use and kept for the
// life of the process: Graphviz's text layout keeps the last font it measured, which a
// context freed and made again would leave dangling. Null when Graphviz did not start.
#pragma once

#include <graphviz/gvc.h>

GVC_t* GraphvizContext();
