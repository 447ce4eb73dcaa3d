// The object browser's tree: items along dotted paths with their records,
// lookups by name and by path, hidden and locked inherited from ancestors,
// and the browser operations that the graph's class programs call.
#include "graphwin/gedbrowser.h"

#include <cstring>

#include "engine/core/text.h"

namespace {

// The parts of a dotted path, empty parts dropped.
std::vector<std::string> split_path(const char *path) { return txt_words(path ? path : "", "."); }

// Only direct children are compared, and the whole text must match. gedb_append looks here before
// it makes an item, so it adds no second child of the same text. The pointer returned is borrowed:
// the parent's children vector owns the item.
GedBrowserItem *child_named(const GedBrowserItem *it, const std::string &text) {
  for (const auto &c : it->children)
    if (c->text == text) return c.get();
  return nullptr;
}

// A grouping level has no record, so it never matches, even when its text equals the name.
bool names(const GedBrowserItem *it, const char *name) {
  return it->record && it->record->object_name == name;
}

// The starting item itself is not tested, which is why gedb_find_by_name checks the root first.
GedBrowserItem *search(const GedBrowserItem *it, const char *name) {
  for (const auto &c : it->children) {
    if (names(c.get(), name)) return c.get();
    // A child's whole subtree is searched before its next sibling, so of two items with the same
    // object name, one deep under the first child wins over the second child itself.
    if (GedBrowserItem *f = search(c.get(), name)) return f;
  }
  return nullptr;
}

// An item counts as within itself; a null item is within nothing.
bool within(const GedBrowserItem *item, const GedBrowserItem *top) {
  for (const GedBrowserItem *p = item; p; p = p->parent)
    if (p == top) return true;
  return false;
}

void changed(GedBrowser *b) {
  if (b->view && b->view->changed) b->view->changed(b->owner);
}

// A selection made by the browser's program side; reported unless it was
// marked to be suppressed.
void select(GedBrowser *b, GedBrowserItem *item) {
  // Leaving here keeps suppress_selchange as it is, so gedb_select must not set it for the item
  // already selected.
  if (item == b->selected) return;
  // During this call b->selected still holds the old item; the next step stores the new one.
  if (b->view && b->view->show_selection) b->view->show_selection(b->owner, item);
  // Called even without a view, since it stores the selection and uses up the suppress mark.
  const std::string name = gedb_selection_changed(b, item);
  if (!name.empty() && b->view && b->view->report) b->view->report(b->owner, name.c_str());
}

}  // namespace

void gedb_delete_all(GedBrowser *b) {
  b->root.reset();
  // The selection is a raw pointer into the tree just freed, so it is cleared before the view is
  // told. The remembered path is text and survives for gedb_refresh.
  b->selected = nullptr;
  changed(b);
}

void gedb_set_root(GedBrowser *b, const char *graph) {
  b->root = std::make_unique<GedBrowserItem>();
  b->root->text = graph ? graph : "";
  b->root->record = std::make_unique<GedBrowserRecord>();
  b->root->record->object_name = b->root->text;
  b->selected = nullptr;
  b->root_expanded = false;
  changed(b);
}

void gedb_delete_item(GedBrowser *b, GedBrowserItem *item) {
  if (!item || !b->root) return;
  // The root has no parent whose children could be searched, so it is dealt with before
  // item->parent is read.
  if (item == b->root.get()) {
    gedb_delete_all(b);
    return;
  }
  // Must come before the erase: the test climbs parent links through items that the erase frees.
  // The selection is dropped without a report.
  if (b->selected && within(b->selected, item)) b->selected = nullptr;
  auto &sib = item->parent->children;
  for (auto it = sib.begin(); it != sib.end(); ++it)
    if (it->get() == item) {
      sib.erase(it);
      break;
    }
  changed(b);
}

void gedb_append(GedBrowser *b, const char *path, const char *object, int hidden, int locked) {
  if (!b->root) return;
  const std::vector<std::string> parts = split_path(path);
  GedBrowserItem *cur = b->root.get();
  GedBrowserItem *made = nullptr, *first = nullptr;
  // Part 0 stands for the root and is not compared with its text. With root "G" holding only "a",
  // the path "G.a.b.c" finds a, then makes b and c: first is b, made is c, and only c can get a
  // record.
  for (size_t i = 1; i < parts.size(); ++i) {
    GedBrowserItem *next = child_named(cur, parts[i]);
    if (!next) {
      auto n = std::make_unique<GedBrowserItem>();
      n->text = parts[i];
      n->parent = cur;
      // The raw pointer is taken before the move. Items live on the heap, so pointers to them stay
      // valid when the vector grows.
      next = made = n.get();
      if (!first) first = made;
      cur->children.push_back(std::move(n));
    }
    cur = next;
  }
  // A path that exists already changes nothing: its record keeps the old name and flags, and the
  // view is not called.
  if (!made) return;
  if (object && std::strcmp(object, ".") != 0) {
    made->record = std::make_unique<GedBrowserRecord>();
    made->record->object_name = object;
    made->record->hidden = hidden;
    made->record->locked = locked;
  }
  if (b->view && b->view->appended) b->view->appended(b->owner, first);
  else changed(b);
}

void gedb_delete(GedBrowser *b, const char *object) {
  if (GedBrowserItem *it = gedb_find_by_name(b, object)) gedb_delete_item(b, it);
}

void gedb_modify(GedBrowser *b, const char *object, const char *what, int value) {
  GedBrowserItem *it = gedb_find_by_name(b, object);
  if (!it || !it->record) return;
  // The value is stored as given, but only 1 counts as hidden or locked in the inherited tests.
  // Another word changes no flag, yet the repaint still follows.
  if (std::strcmp(what, "hide") == 0) it->record->hidden = value;
  else if (std::strcmp(what, "lock") == 0) it->record->locked = value;
  if (b->view && b->view->repaint) b->view->repaint(b->owner);
}

bool gedb_select(GedBrowser *b, const char *object) {
  GedBrowserItem *it = gedb_find_by_name(b, object);
  if (!it) return false;
  // Selecting the item already selected changes nothing, so there is no
  // change to suppress.
  if (it != b->selected) b->suppress_selchange = 1;
  select(b, it);
  return true;
}

void gedb_reinit(GedBrowser *b) {
  // The path is kept as text because a rebuild frees the item. Without a selection, a path
  // remembered earlier stays.
  if (b->selected) b->remembered_path = gedb_path_of_item(b->selected);
}

void gedb_refresh(GedBrowser *b) {
  if (!b->root) return;
  b->root_expanded = true;
  if (!b->remembered_path.empty()) {
    GedBrowserItem *it = gedb_find_by_path(b, b->remembered_path.c_str());
    // A path that is gone from the new tree leaves the selection alone; either way it is forgotten
    // below.
    if (it) select(b, it);
  }
  b->remembered_path.clear();
  changed(b);
}

GedBrowserItem *gedb_find_by_name(const GedBrowser *b, const char *name) {
  if (!b->root || !name) return nullptr;
  if (names(b->root.get(), name)) return b->root.get();
  return search(b->root.get(), name);
}

GedBrowserItem *gedb_find_by_path(const GedBrowser *b, const char *path) {
  if (!b->root) return nullptr;
  const std::vector<std::string> parts = split_path(path);
  GedBrowserItem *cur = b->root.get();
  for (size_t i = 1; i < parts.size(); ++i) {
    cur = child_named(cur, parts[i]);
    if (!cur) return nullptr;
  }
  return cur;
}

std::string gedb_path_of_item(const GedBrowserItem *item) {
  if (!item) return "";
  std::string path = item->text;
  // Built from the leaf upwards: "c", then "b.c", then "G.b.c".
  for (const GedBrowserItem *p = item->parent; p; p = p->parent) path = p->text + "." + path;
  return path;
}

std::string gedb_path_of_object(const GedBrowser *b, const char *name) {
  GedBrowserItem *it = gedb_find_by_name(b, name);
  return it ? gedb_path_of_item(it) : "";
}

bool gedb_item_hidden(const GedBrowserItem *item) {
  // Ancestors are read at each call, so changing one record takes effect for its whole subtree
  // without touching the descendants.
  for (const GedBrowserItem *p = item; p; p = p->parent)
    if (p->record && p->record->hidden == 1) return true;
  return false;
}

bool gedb_item_locked(const GedBrowserItem *item) {
  for (const GedBrowserItem *p = item; p; p = p->parent)
    if (p->record && p->record->locked == 1) return true;
  return false;
}

std::string gedb_selection_changed(GedBrowser *b, GedBrowserItem *item) {
  // Stored even when the report is suppressed. The mark works once: the next change is reported
  // again.
  b->selected = item;
  if (b->suppress_selchange) {
    b->suppress_selchange = 0;
    return "";
  }
  if (item && item->record) return item->record->object_name;
  return "";
}

// Both coordinates must be -1 for no popup; a point such as (-1, 40) still counts as pending.
bool gedb_has_pending_popup(const GedBrowser *b) { return !(b->popup_x == -1 && b->popup_y == -1); }
