// The listing of the class store for `debug class`: every item of the hash
// chains and (unless only top-level items are asked for) of the item list,
// with its flags, size, count, type, key and value, and the totals.
#include "engine/class/clslist.h"

#include <cstdio>

#include "engine/class/clsitem.h"
#include "engine/class/clsref.h"
#include "engine/class/clsvalue.h"
#include "engine/interp/results.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

struct Totals {
  int64_t items = 0, data = 0, overhead = 0, names = 0;
};

void print(unsigned char cls, const char *text) {
  out_class = cls;
  (void)out_text(text);
}

// Lists the chain from first; bucket >= 0 labels names with their bucket.
// The pending Break code ends it.
int list_chain(cls_key first, int bucket, bool summaryonly, int typefilter, Totals *t) {
  for (cls_key k = first; k;) {
    cls_item *it = cls_item_of(k);
    if (!it) break;
    const int type = cls_item_type(it);
    if (typefilter <= 0 || type == typefilter) {
      const bool named = it->flags & CLS_F_NAMED;
      if (!summaryonly) {
        char name[CLS_NAME_MAX + 1], label[64], line[160], value[16];
        cls_item_name(it, name);
        if (named && bucket >= 0) snprintf(label, sizeof label, "[%4d] %20s", bucket, name);
        else snprintf(label, sizeof label, "%s", name);
        snprintf(line, sizeof line, "%28s %1d %1d %1d %4d %3d %9s %8x ", label, named ? 1 : 0,
                 (it->flags & CLS_F_HASHED) ? 1 : 0, (it->flags & CLS_F_EXPORTED) ? 1 : 0,
                 (int)cls_item_size(it), (int)it->refcount,
                 cls_type_name(type), k);
        print(OUT_RESULT, line);
        print(OUT_RESULT, cls_value_text(k, value, sizeof value));
        print(OUT_RESULT, "\n");
      }
      t->names += named ? CLS_NAME_MAX : 0;
      t->data += cls_item_size(it);
      t->overhead += sizeof(cls_item);
      ++t->items;
    }
    if (int rc = poll_step()) return rc;
    k = it->newer;
  }
  return 0;
}

}  // namespace

int cls_summary(bool top, bool summaryonly, int typefilter) {
  rret_clear();
  const unsigned char cls = out_class;
  char line[160];
  static const char *const heads[5][3] = {
      {"h", "t", "c"}, {"a", "o", "h"}, {"s", "p", "k"}, {"n", "l", "e"}, {"m", "v", "d"}};
  for (const auto &h : heads) {
    snprintf(line, sizeof line, "%28s %1s %1s %1s \n", "", h[0], h[1], h[2]);
    print(OUT_TEXT, line);
  }
  snprintf(line, sizeof line, "%28s %1s %1s %1s %4s %3s %9s %8s value\n", "name", "m", "v", "y",
           "len", "rct", "type", "key");
  print(OUT_TEXT, line);
  print(OUT_TEXT, "---------------------------- - - - ---- --- --------- -------- "
                  "----------------\n");
  Totals t;
  int rc = 0;
  for (int b = 0; b < CLS_NBUCKETS && !rc; ++b)
    rc = list_chain(cls_bucket_first(b), b, summaryonly, typefilter, &t);
  if (!rc && !top) rc = list_chain(cls_list_oldest(), -1, summaryonly, typefilter, &t);
  if (rc) {
    out_class = cls;
    return rc;
  }
  print(OUT_TEXT, "\ncls system summary:\n");
  snprintf(line, sizeof line, "   Number of items/objects=%-8d\n", (int)t.items);
  print(OUT_RESULT, line);
  const int64_t total = t.data + t.overhead + t.names;
  snprintf(line, sizeof line, "   Sizes:  total=%-8d  data=%-8d  overhead=%-8d  names=%-8d\n",
           (int)total, (int)t.data, (int)t.overhead, (int)t.names);
  print(OUT_RESULT, line);
  out_class = cls;
  (void)rret_setnum("N", (double)t.items);
  (void)rret_setnum("memory", (double)total);
  return 0;
}
