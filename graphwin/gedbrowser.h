// The Graph Editor's object browser as a tree without a toolkit: the graph
// at the root and the objects that the graph's class programs announce,
// nested along their dotted paths, each with its record (the object's
// name, hidden, locked); the lookups by name and by path, and the rules of
// the browser operations of `_gedi`.  The front end's tree widget mirrors
// it and reports what the user does with it.
#pragma once
#include <memory>
#include <string>
#include <vector>

// The record an object's item carries; grouping levels have none.
struct GedBrowserRecord {
  std::string object_name;
  int hidden = 0, locked = 0;
};

struct GedBrowserItem {
  std::string text;
  std::unique_ptr<GedBrowserRecord> record;
  GedBrowserItem *parent = nullptr;
  std::vector<std::unique_ptr<GedBrowserItem>> children;
};

// What the front end does when the tree changes (null entries: nothing).
struct GedBrowserView {
  // The tree was rebuilt or items were added or deleted: show it anew.
  void (*changed)(void *owner) = nullptr;
  // Only a chain of new items was added, first its top one, under an item
  // shown already: show them (null: changed).
  void (*appended)(void *owner, const GedBrowserItem *first) = nullptr;
  // Only records changed: repaint.
  void (*repaint)(void *owner) = nullptr;
  // The item becomes the selected one (shown without reporting it again).
  void (*show_selection)(void *owner, GedBrowserItem *item) = nullptr;
  // A selection to report: BrowserSelect with the object's name.
  void (*report)(void *owner, const char *name) = nullptr;
};

struct GedBrowser {
  std::unique_ptr<GedBrowserItem> root;
  GedBrowserItem *selected = nullptr;
  int suppress_selchange = 0;
  int popup_x = -1, popup_y = -1;  // a right click's point whose menu is awaited
  std::string remembered_path;
  bool root_expanded = false;
  const GedBrowserView *view = nullptr;
  void *owner = nullptr;
};

// Frees every item and record.
void gedb_delete_all(GedBrowser *b);
// A new root item for the graph, with its record {graph, 0, 0}.
void gedb_set_root(GedBrowser *b, const char *graph);
// The item and its subtree (never the root: deleting the root empties the
// tree).
void gedb_delete_item(GedBrowser *b, GedBrowserItem *item);

// The path's missing items (empty parts dropped, the first part being the
// root's); a record {object, hidden, locked} on the last new item when one
// was made and object is not ".".  Nothing without a root.
void gedb_append(GedBrowser *b, const char *path, const char *object, int hidden, int locked);
// The item whose record names object, and its subtree.
void gedb_delete(GedBrowser *b, const char *object);
// "hide" or "lock" of the item whose record names object; repaints.
void gedb_modify(GedBrowser *b, const char *object, const char *what, int value);
// The item whose record names object becomes selected without reporting.
// False when the tree has no such item.
bool gedb_select(GedBrowser *b, const char *object);
// Remembers the selected item's path before a rebuild.
void gedb_reinit(GedBrowser *b);
// Expands the root and selects the remembered path again, reported.
void gedb_refresh(GedBrowser *b);

// The root when its record names name, else the first item depth-first;
// names compare exactly.  Null for none.
GedBrowserItem *gedb_find_by_name(const GedBrowser *b, const char *name);
// From the root along the parts of path after the first; null as soon as a
// part has no child of that text.
GedBrowserItem *gedb_find_by_path(const GedBrowser *b, const char *path);
std::string gedb_path_of_item(const GedBrowserItem *item);
// "" when no item's record names name.
std::string gedb_path_of_object(const GedBrowser *b, const char *name);
// Whether the item or an ancestor is hidden (locked).
bool gedb_item_hidden(const GedBrowserItem *item);
bool gedb_item_locked(const GedBrowserItem *item);

// The selection changed to item (by the user, or by the program when
// suppressed): the object name to send BrowserSelect with, or "" when
// nothing is sent.
std::string gedb_selection_changed(GedBrowser *b, GedBrowserItem *item);
bool gedb_has_pending_popup(const GedBrowser *b);
