// Releasing class items by type: instances run their destructor and give up
// their arrays and class type, key items their target, arrays their
// elements, class types their prototype and members.  A program can chain
// objects without bound, so the release runs on a work stack of its own,
// in the order a depth-first release would take, never recursing natively.
#include <cstring>
#include <vector>

#include "engine/class/clscall.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"
#include "engine/core/errors.h"
#include "engine/interp/programs.h"

namespace {

enum RelOp : uint8_t {
  REL_DECREF,   // lower the count; release at 0 or below
  REL_DECREF_TOP,  // the same, asked for by a caller rather than a release
  REL_UNLINK,   // release when the count is 0 or below
  REL_FORCE,    // release whatever the count (a class type's prototype)
  REL_FREE,     // free the item itself, its release being done
  REL_UNMARK,   // a cleared instance that stays: its release has ended
  REL_FREE_TYPE  // drop a class type's program, then free it
};

struct RelTask {
  cls_key key;
  RelOp op;
};

// Shared by nested releases (a destructor may release other objects): each
// release works above the depth at which it started.
std::vector<RelTask> rel_stack;

void push(cls_key k, RelOp op) {
  if (k) rel_stack.push_back({k, op});
}

// The element keys of the node tree under node in index order, the nodes
// freed.  Arrays are at most nine levels deep.
void take_nodes(cls_key node, int32_t fanout, int depth, std::vector<cls_key> &elements) {
  cls_item *n = cls_item_of(node);
  if (!n || depth > 10) return;
  for (int32_t j = 0; j < fanout; ++j) {
    const cls_key k = cls_key_at(cls_item_data(cls_item_of(node)) + j * sizeof(cls_key));
    if (!k) continue;
    cls_item *e = cls_item_of(k);
    if (e && cls_item_type(e) == CLS_NODE) take_nodes(k, fanout, depth + 1, elements);
    else elements.push_back(k);
  }
  cls_free_item(node);
}

// Empties an array item (left as a new empty array) and queues the release
// of its elements, the first first.
void take_array(cls_key key) {
  cls_item *it = cls_item_of(key);
  cls_array a;
  memcpy(&a, cls_item_data(it), sizeof a);
  std::vector<cls_key> elements;
  if (a.root) take_nodes(a.root, a.fanout, 0, elements);
  const cls_array empty = {a.fanout, 0, -1, CLS_NULL};
  memcpy(cls_item_data(cls_item_of(key)), &empty, sizeof empty);
  for (auto e = elements.rbegin(); e != elements.rend(); ++e) push(*e, REL_DECREF);
}

// Runs the destructor of an instance and queues the release of what it
// holds: its instance-member array, dynamic-member array and class type, in
// this order.  The mark keeps a second release of it out until it is done.
void take_instance(cls_key key, bool free_it) {
  cls_item_mark(key, true);
  (void)cls_run_member("destructor", key);
  cls_instance inst;
  if (!cls_instance_read(key, &inst)) return;
  push(key, free_it ? REL_FREE : REL_UNMARK);
  push(inst.classtype, REL_DECREF);
  push(inst.dynarr, REL_DECREF);
  push(inst.instarr, REL_DECREF);
  if (!free_it) {
    // The instance stays, holding nothing.
    cls_instance none = {0, 0, CLS_NULL, CLS_NULL, CLS_NULL};
    memcpy(cls_item_data(cls_item_of(key)), &none, sizeof none);
  }
}

void take_classtype(cls_key key) {
  cls_item_mark(key, true);
  cls_classtype ct;
  (void)cls_classtype_read(key, &ct);
  push(key, REL_FREE_TYPE);
  push(ct.superarr, REL_DECREF);
  push(ct.classarr, REL_DECREF);
  cls_item *p = cls_item_of(ct.prototype);
  if (p && cls_item_type(p) == CLS_INSTANCE) push(ct.prototype, REL_FORCE);
}

int unlink_report(const char *what) {
  return err_paragraph(what, 4051, false);
}

int step(RelTask t) {
  cls_item *it = cls_item_of(t.key);
  if (!it) return 0;
  switch (t.op) {
    case REL_FREE:
      cls_free_item(t.key);
      return 0;
    case REL_UNMARK:
      cls_item_mark(t.key, false);
      return 0;
    case REL_FREE_TYPE: {
      char name[CLS_NAME_MAX + 1];
      cls_item_name(it, name);
      // Only the class's own program goes with it, never a program of the
      // same name that is not a class program.
      auto *p = static_cast<prog_record *>(prog_find(name, "", 1));
      if (p && p->class_member) (void)prog_drop(name);
      cls_free_item(t.key);
      return 0;
    }
    case REL_DECREF:
    case REL_DECREF_TOP:
      if (--it->refcount > 0) return 0;
      break;
    case REL_UNLINK:
      if (it->refcount > 0) return 0;
      break;
    case REL_FORCE:
      break;
  }
  if (cls_item_marked(t.key)) return 0;
  switch (cls_item_type(it)) {
    case CLS_DOUBLE:
    case CLS_STRING:
    case CLS_TMPSTRING:
    case CLS_BLOB:
      cls_free_item(t.key);
      return 0;
    case CLS_INSTANCE:
      take_instance(t.key, true);
      return 0;
    case CLS_CODE:
    case CLS_ATTRIBUTE:
    case CLS_ENCODING:
      return 0;
    case CLS_KEY:
      cls_item_mark(t.key, true);
      push(t.key, REL_FREE);
      push(cls_key_at(cls_item_data(it)), REL_DECREF);
      return 0;
    case CLS_ARRAY:
      cls_item_mark(t.key, true);
      push(t.key, REL_FREE);
      take_array(t.key);
      return 0;
    case CLS_CLASSTYPE:
      // A class type lives until it is dropped: the release of an instance
      // or a subclass only lowers its count.
      if (t.op == REL_DECREF) return 0;
      if (it->refcount != 0 && t.op != REL_FORCE) return 0;
      take_classtype(t.key);
      return 0;
    case CLS_CONTEXT:
      return unlink_report("attempt to cls_unlink() a context");
    case CLS_NODE:
      return unlink_report("attempt to cls_unlink() an array node ");
    default:
      return unlink_report("attempt to cls_unlink() an object of unknown type");
  }
}

// Runs the tasks above base; the first error met is the result and the
// release goes on after it.
int run_from(size_t base) {
  int first = 0;
  while (rel_stack.size() > base) {
    const RelTask t = rel_stack.back();
    rel_stack.pop_back();
    if (int rc = step(t); rc && !first) first = rc;
  }
  return first;
}

int run_one(cls_key key, RelOp op) {
  const size_t base = rel_stack.size();
  push(key, op);
  return run_from(base);
}

}  // namespace

int cls_decref(cls_key key) {
  // Most releases lower a count that stays above 0 (an array slot stored
  // over, a shared element): that needs no work stack.
  cls_item *it = cls_item_of(key);
  if (!it) return 0;
  if (it->refcount > 1) {
    --it->refcount;
    return 0;
  }
  return run_one(key, REL_DECREF_TOP);
}

int cls_unlink(cls_key key) { return run_one(key, REL_UNLINK); }

int cls_release_top(cls_key key) {
  if (!cls_item_of(key)) return 0;
  cls_set_refcount(key, 0);
  return cls_unlink(key);
}

int cls_array_free(cls_key array) {
  cls_item *it = cls_item_of(array);
  if (!it) return 0;
  if (cls_item_type(it) != CLS_ARRAY) return 4020;
  if (cls_item_marked(array)) return 0;
  const size_t base = rel_stack.size();
  cls_item_mark(array, true);
  push(array, REL_FREE);
  take_array(array);
  return run_from(base);
}

int cls_array_clear(cls_key array) {
  if (!array) return 0;
  cls_item *it = cls_item_of(array);
  if (!it) return 4010;
  if (cls_item_type(it) != CLS_ARRAY) return 4303;
  const size_t base = rel_stack.size();
  take_array(array);
  return run_from(base);
}

// A release of key begun by take when it is an item of type (else the code
// wrong, 0 for none), run to its end.
static int release_as(cls_key key, int type, int wrong, void (*take)(cls_key)) {
  cls_item *it = cls_item_of(key);
  if (!it) return 0;
  if (cls_item_type(it) != type) return wrong;
  if (cls_item_marked(key)) return 0;
  const size_t base = rel_stack.size();
  take(key);
  return run_from(base);
}

int cls_instance_clear(cls_key key) {
  return release_as(key, CLS_INSTANCE, 4014, [](cls_key k) { take_instance(k, false); });
}

int cls_instance_free(cls_key key) {
  return release_as(key, CLS_INSTANCE, 4014, [](cls_key k) { take_instance(k, true); });
}

int cls_classtype_free(cls_key key) { return release_as(key, CLS_CLASSTYPE, 4013, take_classtype); }
