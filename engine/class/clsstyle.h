// The member functions built into the graph classes grid, null and style:
// shifting a grid's cells, an empty creator, and named styles applied from
// the style-file lists and the current scheme.
#pragma once
#include "engine/class/clscall.h"

// The handler of a built-in member of grid, null or style; null when the
// class has none of that name (names compare exactly).
cls_handler cls_graph_class_table(const char *classname, const char *program);
