// The listing of the class store for `debug class`: every item of the hash
// chains and (unless only top-level items are asked for) of the item list,
// with its flags, size, count, type, key and value, and the totals.
#include "engine/class/clslist.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsref.h"
#include "engine/class/clsvalue.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/frontend.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// Only items that pass the type filter are added here. The counters are 64-bit and are narrowed to
// int only when the summary line is printed.
struct Totals {
  int64_t items = 0, data = 0, overhead = 0, names = 0;
};

// Sets the output class and leaves it set. Callers that must hand back the earlier class save
// out_class themselves and restore it before they return.
void print(unsigned char cls, const char *text) {
  out_class = cls;
  (void)out_text(text);
}

// Lists the chain from first; bucket >= 0 labels names with their bucket.
// The pending Break code ends it.
int list_chain(cls_key first, int bucket, bool summaryonly, int typefilter, Totals *t) {
  // Hash chains and the item list are both followed through the same newer link, so this one loop
  // serves both. Zero ends a chain.
  for (cls_key k = first; k;) {
    cls_item *it = cls_item_of(k);
    // A key that no longer leads to an item ends this chain quietly. The result stays 0, so the
    // caller goes on with the next chain.
    if (!it) break;
    const int type = cls_item_type(it);
    // A filter of 0 or below lets every type through. Items filtered out are neither printed nor
    // counted, so the totals describe the filtered selection and not the whole store.
    if (typefilter <= 0 || type == typefilter) {
      const bool named = it->flags & CLS_F_NAMED;
      if (!summaryonly) {
        char name[CLS_NAME_MAX + 1], label[64], line[160], value[16];
        cls_item_name(it, name);
        // The bucket label takes 27 columns (6 for the bracketed number, a blank, 20 for the name)
        // and so fits the 28-column name field. Unnamed items, and items listed with bucket -1,
        // show their bare name text.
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
      // A named item is charged the full CLS_NAME_MAX whatever the length of its name, and an
      // unnamed one nothing. The names total is therefore a fixed charge per name and not a sum of
      // string lengths.
      t->names += named ? CLS_NAME_MAX : 0;
      t->data += cls_item_size(it);
      t->overhead += sizeof(cls_item);
      ++t->items;
    }
    // Polled after every item, filtered ones included, so that Break also works when a narrow type
    // filter prints nothing for a long time.
    if (int rc = poll_step()) return rc;
    k = it->newer;
  }
  return 0;
}

}  // namespace

// Clears r() first and fills it only at the end, so a listing stopped by Break leaves no r(N) or
// r(memory). Both ways out put the caller's output class back.
int cls_summary(bool top, bool summaryonly, int typefilter) {
  rret_clear();
  const unsigned char cls = out_class;
  char line[160];
  static const char *const heads[5][3] = {
      {"h", "t", "c"}, {"a", "o", "h"}, {"s", "p", "k"}, {"n", "l", "e"}, {"m", "v", "d"}};
  // Each row supplies one letter to each of three one-character columns, so these headings are
  // read downwards. The widths must match those of the item line in list_chain.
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
  // The first nonzero code stops the bucket loop, and the same code then keeps the item list from
  // being started. One Totals runs through all chains.
  for (int b = 0; b < CLS_NBUCKETS && !rc; ++b)
    rc = list_chain(cls_bucket_first(b), b, summaryonly, typefilter, &t);
  // Bucket -1 switches off the bucket label. With top set this pass is skipped, and the totals
  // then cover the hash chains alone.
  if (!rc && !top) rc = list_chain(cls_list_oldest(), -1, summaryonly, typefilter, &t);
  if (rc) {
    out_class = cls;
    return rc;
  }
  print(OUT_TEXT, "\ncls system summary:\n");
  snprintf(line, sizeof line, "   Number of items/objects=%-8d\n", (int)t.items);
  print(OUT_RESULT, line);
  // The three parts are disjoint: the data of the items, one cls_item header for each, and the
  // fixed charge for names. This sum is also what r(memory) returns.
  const int64_t total = t.data + t.overhead + t.names;
  snprintf(line, sizeof line, "   Sizes:  total=%-8d  data=%-8d  overhead=%-8d  names=%-8d\n",
           (int)total, (int)t.data, (int)t.overhead, (int)t.names);
  print(OUT_RESULT, line);
  out_class = cls;
  (void)rret_setnum("N", (double)t.items);
  (void)rret_setnum("memory", (double)total);
  return 0;
}

// ---- class toplevel -------------------------------------------------------

int cls_list_names() {
  // Collects names from the hash buckets only; the item list is not walked. Without options class
  // types are included and names get no leading dot.
  rret_clear();
  const char *rest = tok_rest();
  const char *comma = strchr(rest, ',');
  int classtype = 1, dots = 0;
  if (comma) {
    // Only blanks may stand before the comma, since the command takes options but no arguments.
    // The tokenizer is then set just past the comma, so that option parsing starts at the first
    // option.
    for (const char *p = rest; p < comma; ++p)
      if (*p != ' ' && *p != '\t') return err_report(198);
    tok_set(comma + 1);
    opt_clear();
    if (int rc = cmd_parse_options()) return rc;
    classtype = opt_switch("classtype", 6, 1);
    dots = opt_switch("dots", 3, 0);
    if (int rc = opt_finish()) return rc;
  } else if (*rest && strspn(rest, " \t") != strlen(rest)) {
    // Without a comma the rest must be empty or all blanks. The span of leading blanks equals the
    // whole length exactly when nothing else is there.
    return err_report(198);
  }
  std::string list;
  const size_t limit = (size_t)line_bufsize;
  for (int b = 0; b < CLS_NBUCKETS; ++b) {
    for (cls_key k = cls_bucket_first(b); k;) {
      cls_item *it = cls_item_of(k);
      if (!it) break;
      if ((it->flags & CLS_F_NAMED) && (classtype || cls_item_type(it) != CLS_CLASSTYPE)) {
        char name[CLS_NAME_MAX + 1];
        // The separator belongs to the front of each entry but the first, so the list has no
        // trailing blank. With dots, the names a and b become ".a" and " .b", which join to ".a
        // .b".
        const std::string entry =
            std::string(list.empty() ? "" : " ") + (dots ? "." : "") + cls_item_name(it, name);
        // Reaching the limit already counts as too long: with a limit of 10 the list may hold 9
        // characters, which leaves one for the terminating zero.
        if (list.size() + entry.size() >= limit) {
          out_line_in(OUT_TEXT, {"names exceed macro length, list truncated"});
          return 0;
        }
        list += entry;
      }
      if (int rc = poll_step()) return rc;
      k = it->newer;
    }
  }
  // When no name qualifies, r(list) is left unset and is not stored as an empty string.
  return list.empty() ? 0 : rret_setstr("list", list.c_str());
}

// ---- class inspect NAME ---------------------------------------------------

namespace {

// Gives the digits without prefix or padding, so a null key becomes "0" and a key of 31 becomes
// "1f".
std::string hex(cls_key k) {
  char b[16];
  snprintf(b, sizeof b, "%x", k);
  return b;
}

int set_hex(const char *name, cls_key k) { return rret_setstr(name, hex(k).c_str()); }

// "array_keys": the element keys in hexadecimal, an empty slot 0.
int array_keys(cls_key array) {
  std::string list;
  const size_t limit = (size_t)line_bufsize;
  const int32_t last = cls_array_lastindex(array);
  for (int32_t i = 0; i <= last; ++i) {
    // An entry needs at most 9 characters, a blank and 8 digits, so 12 free ones cover it and the
    // terminating zero. Because the test comes before each append, the list never outgrows the
    // limit and the unsigned subtraction can't wrap.
    if (limit - list.size() < 12) {
      // Running out of room is only a note: the keys gathered so far are still stored in
      // r(array_keys).
      out_line_in(OUT_TEXT, {"note: too many keys for macro"});
      break;
    }
    if (!list.empty()) list += ' ';
    list += hex(*cls_array_slot(array, i));
  }
  return list.empty() ? 0 : rret_setstr("array_keys", list.c_str());
}

}  // namespace

// Resolves the name, stores the results special to the type, then those common to all types. Each
// store runs only while rc is 0, so the first failure ends the filling and is what the caller
// gets.
int cls_describe(const char *name) {
  rret_clear();
  int type;
  cls_key key;
  void *d = cls_resolve_in_context(name, &type, &key);
  if (!d) return err_paragraph(name, 4012, true);
  // The owner is left in shared state by the resolving call, so it is copied here, before further
  // class calls are made.
  const cls_key owner = cls_state.owner_key;
  int rc = 0;
  switch (type) {
    case CLS_DOUBLE:
      rc = rret_setstr("type", "double");
      if (!rc) rc = rret_setnum("value", cls_get_double(key));
      break;
    case CLS_STRING:
      rc = rret_setstr("type", "string");
      if (!rc) rc = rret_setstr("value", cls_get_string(key, nullptr));
      break;
    case CLS_INSTANCE: {
      cls_instance inst;
      (void)cls_instance_read(key, &inst);
      rc = rret_setstr("type", "class");
      if (!rc) rc = set_hex("classtype", inst.classtype);
      if (!rc) rc = set_hex("attrib_array", inst.instarr);
      if (!rc) rc = set_hex("dynamic_array", inst.dynarr);
      if (!rc) rc = rret_setnum("num_attribs", inst.ninst);
      if (!rc) rc = rret_setnum("num_dynamics", inst.ndyn);
      break;
    }
    // The message does not set an error code: the common results below are still stored and the
    // command succeeds.
    case CLS_CODE:
      rc = rret_setstr("type", "code");
      out_line_in(OUT_ERROR, {"Codes not yet implemented"});
      break;
    case CLS_ARRAY: {
      cls_array a;
      (void)cls_array_info(key, &a);
      rc = rret_setstr("type", "array");
      if (!rc) rc = rret_setnum("keys_per_node", a.fanout);
      if (!rc) rc = rret_setnum("size", a.capacity);
      if (!rc) rc = rret_setnum("nels", a.highest);
      if (!rc) rc = set_hex("node0", a.root);
      if (!rc) rc = array_keys(key);
      break;
    }
    case CLS_CLASSTYPE: {
      cls_classtype ct;
      (void)cls_classtype_read(key, &ct);
      rc = rret_setstr("type", "classtype");
      if (!rc) rc = set_hex("prototype", ct.prototype);
      if (!rc) rc = set_hex("inherits_array", ct.superarr);
      if (!rc) rc = set_hex("class_attrib_array", ct.classarr);
      if (!rc) rc = rret_setnum("num_inherits", ct.nsuper);
      if (!rc) rc = rret_setnum("num_class_attribs", ct.nclass);
      break;
    }
    case CLS_CONTEXT:
      rc = rret_setstr("type", "context");
      break;
    case CLS_NODE:
      rc = rret_setstr("type", "array node");
      break;
    // Both types report "blob" in r(type); r(typecode) is what tells them apart.
    case CLS_ENCODING:
    case CLS_BLOB:
      rc = rret_setstr("type", "blob");
      break;
    // Returns before anything is stored, so r() stays empty for an unknown type.
    default:
      return err_report(4006);
  }
  int t;
  uint32_t size;
  char iname[CLS_NAME_MAX + 1];
  (void)cls_lookup(key, &t, &size, iname);
  if (!rc) rc = rret_setnum("length", size);
  if (!rc) rc = rret_setnum("typecode", type);
  // r(name) exists only for objects that have a name, so its absence marks an unnamed one.
  if (!rc && iname[0]) rc = rret_setstr("name", iname);
  if (!rc) rc = set_hex("key", key);
  if (!rc) rc = set_hex("own_key", owner);
  return rc;
}

// ---- class inspect class NAME ---------------------------------------------

namespace {

// A label in the text class padded to column, then the value.
void labelled(const char *label, int column, const std::string &value) {
  char line[64];
  snprintf(line, sizeof line, "%-*s", column, label);
  print(OUT_TEXT, line);
  print(OUT_RESULT, value.c_str());
  print(OUT_RESULT, "\n");
}

// The true form is for instance members, where the first key belongs to the prototype's entry and
// the second to the value. The false form is for entries that are their own value.
void heading(bool instance_members) {
  print(OUT_TEXT, instance_members ? "                                 prototype   value\n"
                                   : "                                    key      value\n");
  print(OUT_TEXT, "                            name reference reference type               value\n");
  print(OUT_TEXT, "  ------------------------------ --------- --------- --------- --------------\n");
}

// One member line: its name, the entry's and the value's keys, the value's
// type and a short text of its value.
void member_line(const char *name, cls_key entry, cls_key value) {
  // The entry's key is printed as passed, while the value's key is the one left after
  // dereferencing. The two columns can therefore differ even when the caller passes the same key
  // twice.
  cls_key v = value;
  cls_item *it = nullptr;
  (void)cls_deref_rc(&v, &it);
  // When dereferencing yields no item the type is 0. The line is still printed, with an empty
  // value text.
  const int type = it ? cls_item_type(it) : 0;
  std::string text;
  if (type == CLS_DOUBLE) {
    char b[32];
    snprintf(b, sizeof b, "%14.0g", cls_get_double(v));
    text = b;
  } else if (type == CLS_STRING) {
    text = cls_get_string(v, nullptr);
    // Longer texts keep 11 characters and get three dots, which exactly fills the 14-column value
    // field. A text of 20 characters is cut this way, one of 13 is shown whole.
    if (text.size() > 13) text = text.substr(0, 11) + "...";
  }
  char line[160];
  snprintf(line, sizeof line, "%32s %8x  %8x  %-9s %14s\n", name, entry, v, cls_type_name(type),
           text.c_str());
  print(OUT_RESULT, line);
}

// The members of an array of named entries (class and dynamic members).
void entry_lines(cls_key array) {
  const int32_t last = cls_array_lastindex(array);
  // An array without elements prints nothing, not even the headings.
  if (last >= 0) heading(false);
  for (int32_t i = 0; i <= last; ++i) {
    const cls_key e = *cls_array_slot(array, i);
    char name[CLS_NAME_MAX + 1] = "";
    int t;
    (void)cls_lookup(e, &t, nullptr, name);
    member_line(name, e, e);
  }
}

}  // namespace

// Accepts an instance or a class type and reduces both to the class type ct and its prototype. All
// checks come before the first output, so a failing call prints no partial description. An empty
// name does nothing and returns 0.
int cls_inspect(const char *name) {
  if (!*name) return 0;
  int type;
  cls_key key;
  if (!cls_resolve_in_context(name, &type, &key)) return err_paragraph(name, 4012, true);
  cls_key ct = key;
  cls_instance inst{};
  const bool instance = type == CLS_INSTANCE;
  if (instance) {
    (void)cls_instance_read(key, &inst);
    ct = inst.classtype;
    // A class type that no longer exists gives 4018; a key that leads to something other than a
    // class type gives 4013.
    const int t = cls_typeof(ct);
    if (!t) return err_report(4018);
    if (t != CLS_CLASSTYPE) return err_report(4013);
  } else if (type != CLS_CLASSTYPE) {
    return err_paragraph(name, 4014, true);
  }
  cls_classtype c;
  (void)cls_classtype_read(ct, &c);
  cls_instance proto{};
  if (!cls_typeof(c.prototype)) return err_report(4018);
  if (!cls_instance_read(c.prototype, &proto)) return err_report(4014);
  // Saved only after the last error return. From here on there is a single way out, and it
  // restores the class.
  const unsigned char cls = out_class;
  char cname[CLS_NAME_MAX + 1] = "";
  (void)cls_lookup(ct, nullptr, nullptr, cname);
  char num[16];
  labelled("Inspecting:", 17, name);
  labelled("Object type:", 17, instance ? "class" : "classtype");
  labelled("Reference:", 17, hex(key));
  snprintf(num, sizeof num, "%-6d", instance ? inst.ninst : proto.ninst);
  labelled("Attributes:", 17, num);
  if (instance) {
    snprintf(num, sizeof num, "%-6d", inst.ndyn);
    labelled("Dynamic Attribs:", 17, num);
  }
  labelled("Classtype:", 17, cname);
  if (instance) labelled("Classtype reference:", 32, hex(ct));
  labelled("Class attrib array reference:", 32, hex(c.classarr));
  if (instance) {
    labelled("Attribute array reference:", 32, hex(inst.instarr));
    labelled("Dynamic attrib array reference:", 32, hex(inst.dynarr));
  }
  labelled("Prototype reference:", 32, hex(c.prototype));
  labelled("Prototype array reference:", 32, hex(proto.instarr));
  print(OUT_TEXT, "Class attributes:\n");
  entry_lines(c.classarr);
  print(OUT_TEXT, instance ? "Instance attributes:\n" : "Prototype attributes:\n");
  const int32_t last = cls_array_lastindex(proto.instarr);
  if (last >= 0) heading(true);
  for (int32_t i = 0; i <= last; ++i) {
    const cls_key pe = *cls_array_slot(proto.instarr, i);
    // The prototype's array drives the loop, and the instance's value is fetched by the same
    // index, so this relies on both arrays keeping their members in the same order. For a class
    // type the prototype's entry serves as its own value.
    const cls_key own = instance ? *cls_array_slot(inst.instarr, i) : pe;
    char mname[CLS_NAME_MAX + 1] = "";
    int t;
    (void)cls_lookup(pe, &t, nullptr, mname);
    // The name comes from the prototype's entry, also when the value shown is the instance's own.
    member_line(mname, pe, own);
  }
  if (instance) {
    print(OUT_TEXT, "Dynamic attributes:\n");
    entry_lines(inst.dynarr);
  }
  out_class = cls;
  return 0;
}
