// The named-object store's self-check: both views of the store counted and
// compared, their back links checked, the fill of chains and type lists
// summarised, and every object listed by type with its place in its chain.
#include "engine/core/objcheck.h"

#include <cinttypes>
#include <cstdio>

#include "engine/matrix/matstore.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "w/console.h"

// A line through the output and flushed at once, so that a store damaged
// further on still shows what came before.
static void check_line(const char *text) {
  out_text(text);
  out_flush();
}

// The two views of a list: hash chains link by hnext/hprev, type lists by
// tnext/tprev.
struct ListView {
  // Naming the links through member pointers lets one set of walking functions serve both views.
  NamedObject *(*head)(int);
  int count;
  NamedObject *NamedObject::*next;
  NamedObject *NamedObject::*prev;
};
static constexpr ListView chains = {obj_chain_head, OBJ_NBUCKETS, &NamedObject::hnext,
                                    &NamedObject::hprev};
static constexpr ListView type_lists = {obj_type_head, OBJ_NTYPES, &NamedObject::tnext,
                                        &NamedObject::tprev};

// Sums capacity, the size a block was made for, not the size now in use, which may be smaller
// after obj_recreate.
static void count_view(const ListView &v, int64_t *n, uint64_t *total) {
  *n = 0;
  *total = 0;
  for (int b = 0; b < v.count; ++b)
    for (NamedObject *o = v.head(b); o; o = o->*v.next) {
      ++*n;
      *total += o->capacity;
    }
}

static void check_links(const ListView &v) {
  for (int b = 0; b < v.count; ++b) {
    NamedObject *h = v.head(b);
    if (!h) continue;
    // Failure 1 is a first object that has a predecessor; failure 2 is a successor that doesn't
    // point back. Neither stops the walk.
    if (h->*v.prev) check_line("failure 1\n");
    for (NamedObject *o = h; o->*v.next; o = o->*v.next)
      if ((o->*v.next)->*v.prev != o) check_line("failure 2\n");
  }
}

static void summary(const ListView &v, const char *title) {
  out_class = OUT_TEXT;
  out_text(title);
  int used = 0, minlen = 0, maxlen = 0;
  int64_t total = 0;
  for (int b = 0; b < v.count; ++b) {
    int len = 0;
    for (NamedObject *o = v.head(b); o; o = o->*v.next) ++len;
    if (!len) continue;
    // The first nonempty list sets the minimum; starting from 0 without that test, it would stay
    // 0. Lengths 3 and 1 give 3, then 1.
    minlen = used == 0 || len < minlen ? len : minlen;
    maxlen = len > maxlen ? len : maxlen;
    total += len;
    ++used;
  }
  char line[80], num[40];
  snprintf(line, sizeof line, "      used = %d/%d = ", used, v.count);
  out_text(line);
  out_text(numfmt_number_to(num, "%7.4f", (double)used / v.count));
  out_newline();
  snprintf(line, sizeof line, "      min length = %d\n      max length = %d\n", minlen, maxlen);
  out_text(line);
  out_text("      avg length = ");
  // The average covers nonempty lists only, so lengths 3, 0 and 1 give 2. With none in use it is
  // left blank, avoiding a division by zero.
  if (used) out_text(numfmt_number_to(num, "%9.0g", (double)total / used));
  out_newline();
}

void obj_chain_summary() { summary(chains, "Queue summary:\n"); }
void obj_type_summary() { summary(type_lists, "Type summary:\n"); }

int obj_chain_pos(const NamedObject *o) {
  // obj_chain_head indexes its array without a check, so a damaged bucket number must be stopped
  // here.
  if (o->bucket < 0 || o->bucket >= OBJ_NBUCKETS) return -1;
  int pos = 0;
  for (NamedObject *p = obj_chain_head(o->bucket); p; p = p->hnext, ++pos)
    if (p == o) return pos;
  return -1;
}

int obj_map() {
  out_class = OUT_TEXT;
  out_text("Map:\n");
  for (int t = 0; t < OBJ_NTYPES; ++t) {
    if (!obj_type_head(t)) continue;
    out_qtag("{hline}\n");
    out_text("    addr    typ    len   user  pos              name\n");
    out_qtag("{hline}\n");
    for (NamedObject *o = obj_type_head(t); o; o = o->tnext) {
      char line[160];
      // Under the headings, typ shows type/attr2, len shows attr1 and user shows size.
      snprintf(line, sizeof line, "%08" PRIxPTR " %3d/%3d %5d %6u %4d", (uintptr_t)o, o->type,
               (int)o->attr2, (int)o->attr1, o->size, obj_chain_pos(o));
      out_text(line);
      int32_t rows, cols;
      // Both forms are 14 characters wide for dimensions of up to five digits, which keeps the
      // names aligned.
      if (mat_dims(obj_payload(o), &rows, &cols)) snprintf(line, sizeof line, "%5d x %5d ", rows, cols);
      else snprintf(line, sizeof line, "%14s", "");
      out_text(line);
      out_text(o->name);
      out_newline();
      // Tested after a complete line, so Break never leaves half a row.
      if (break_pending) return 1;
    }
  }
  return 0;
}

int obj_check() {
  int64_t n1, n2;
  uint64_t total1, total2;
  char line[80];
  count_view(chains, &n1, &total1);
  snprintf(line, sizeof line, "n1=%" PRId64 " total1=%" PRIu64 "\n", n1, total1);
  check_line(line);
  count_view(type_lists, &n2, &total2);
  snprintf(line, sizeof line, "n2=%" PRId64 " total2=%" PRIu64 "\n", n2, total2);
  check_line(line);
  // Retired objects stay in their hash chains but leave their type lists, so an intact store has
  // equal totals only while none is retired.
  if (n1 != n2 || total1 != total2) check_line("--> totals not equal\n");
  check_line("checking name back pointers\n");
  check_links(chains);
  check_line("checking type back pointers\n");
  check_links(type_lists);
  obj_chain_summary();
  obj_type_summary();
  // Mismatches and link failures are only printed; the result reflects the map alone.
  return obj_map();
}
