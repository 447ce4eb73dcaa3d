// What the Graph Editor's object browser and its Object properties toolbar
// do for `_gedi`: two tables of operations that their windows install.
// Until a table is installed (and for every null entry) an operation does
// nothing and a query answers "none".
#pragma once
#include <cstddef>

struct GraphContext;

// The browser of the graph's frame; browser_object of the graph's state
// names the object concerned when the operation is called.
struct GedBrowserOps {
  void (*append)(GraphContext *ctx, const char *path, int hidden, int locked) = nullptr;
  void (*modify)(GraphContext *ctx, const char *what, int value) = nullptr;
  void (*remove)(GraphContext *ctx) = nullptr;
  void (*reinit)(GraphContext *ctx) = nullptr;
  void (*refresh)(GraphContext *ctx) = nullptr;
  // Selects the object's item without reporting it.
  void (*select)(GraphContext *ctx) = nullptr;
  // A right click in the browser awaits the class programs' menu.
  bool (*has_pending_popup)(GraphContext *ctx) = nullptr;
  void (*show_popup)(GraphContext *ctx) = nullptr;
  // The object's path in the tree into buf (cut to size, terminated); ""
  // when the tree holds no such object.
  void (*path_of)(GraphContext *ctx, const char *name, char *buf, size_t size) = nullptr;
  // The view's redraw: the tree is rebuilt when it is marked for it.
  void (*rebuild_if_marked)(GraphContext *ctx) = nullptr;
};

// The property toolbar of the graph's frame: loads the toolbar of a kind
// (toolbar_kind of the graph's state) and lays itself out again.
struct GedToolbarOps {
  void (*show_for_kind)(GraphContext *ctx, int kind) = nullptr;
};

// Null puts the no-op table back.
void gedi_set_browser_ops(const GedBrowserOps *ops);
void gedi_set_toolbar_ops(const GedToolbarOps *ops);
const GedBrowserOps &gedi_browser_ops();
const GedToolbarOps &gedi_toolbar_ops();
