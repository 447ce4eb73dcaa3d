// The object model on the class store: class types and prototypes,
// instances and their three kinds of members, inheritance, member lookup,
// copies and clones, dropping top-level objects, the current context and
// finding classes.  Releasing items is clsrelease.cpp.
#include "engine/class/clsobject.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "dialog/dlgclass.h"
#include "engine/class/clscall.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/memory.h"
#include "engine/interp/autoload.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

// Class types and instances are fixed records inside store items, holding counts and the keys of
// member arrays. A class type has an array of class-wide members, an array of superclasses and a
// prototype instance, whose array carries the names and initial values of the declared instance
// members. Adding a member makes the array if needed, puts the entry at the index equal to the
// count, then raises the count. New objects are deep copies of the prototype, so name lookup pairs
// a prototype index with the same index in the instance. Records are read into locals and written
// back whole, so they are read again after calls that may change them.
cls_context_state cls_ctx = {CLS_NULL, CLS_NULL};
// Holds the object being copied while the copy's "oncopy" program runs; copy_item puts the outer
// value back afterwards.
cls_key cls_oncopy_src = CLS_NULL;

namespace {

// Nesting of copies under way (bounded by CLS_COPY_DEPTH_MAX).
int copy_depth = 0;

template <class Record>
bool read_record(cls_key key, int type, Record *out) {
  // Gives a snapshot: later changes to the item do not show in *out, and *out is untouched when
  // the result is false.
  cls_item *it = cls_item_of(key);
  if (!it || cls_item_type(it) != type) return false;
  memcpy(out, cls_item_data(it), sizeof *out);
  return true;
}

template <class Record>
void write_record(cls_key key, const Record &r) {
  // The type is not checked here, so key must be one just created or read as this Record; an item
  // that is gone is skipped silently.
  if (cls_item *it = cls_item_of(key)) memcpy(cls_item_data(it), &r, sizeof r);
}

// The address of a word of a record in an item's data.
const cls_key *word_at(cls_key key, size_t offset) {
  // Points into the item's own data, so the caller sees the record's current word and not a copy;
  // key must name a live item.
  return reinterpret_cast<const cls_key *>(cls_item_data(cls_item_of(key)) + offset);
}

// A failed lookup is told by this one address, not by a null key in the slot, so a member that
// exists but is empty still counts as found.
const cls_key *null_slot() { return cls_array_slot(CLS_NULL, 0); }

// Makes the array word at offset of the record of key when it is null, the
// new array counted once; its key, or the null key on failure (reported).
template <class Record>
int ensure_array(cls_key owner, int type, cls_key Record::*word, cls_key *out) {
  Record r;
  if (!read_record(owner, type, &r)) return 4010;
  // An array already there is handed back as it is, so callers can ask before every insertion.
  if (r.*word) {
    *out = r.*word;
    return 0;
  }
  if (int rc = cls_array_new(out, nullptr, CLS_FANOUT)) return err_report(rc);
  // This hold belongs to the record's word. The record is then read again, so that writing it back
  // whole changes nothing but that word.
  cls_incref(*out);
  (void)read_record(owner, type, &r);
  r.*word = *out;
  write_record(owner, r);
  return 0;
}

// Puts entry at index of array, reporting a failure.
int put_reported(cls_key array, int32_t index, cls_key entry) {
  const int rc = cls_array_put(array, index, entry);
  return rc ? err_report(rc) : 0;
}

// The value an entry forwards to (an entry that is no key item is its own
// value).
cls_key entry_target(cls_key entry) {
  // Follows a single key item, not a chain of them, and the result may be null when the key item
  // is empty.
  cls_item *it = cls_item_of(entry);
  if (it && cls_item_type(it) == CLS_KEY) return cls_key_at(cls_item_data(it));
  return entry;
}

// Declared ahead because copying is mutually recursive: cls_array_deep_copy calls this for each
// entry, and this leads back to it for arrays and instances.
int copy_or_clone(cls_key *key, cls_key source, bool keepname, bool clone);

}  // namespace

bool cls_instance_read(cls_key key, cls_instance *out) {
  return read_record(key, CLS_INSTANCE, out);
}

bool cls_classtype_read(cls_key key, cls_classtype *out) {
  return read_record(key, CLS_CLASSTYPE, out);
}

bool cls_slot_is_null(const cls_key *slot) { return slot == null_slot(); }

// ---- creating values -----------------------------------------------------------------

int cls_new_double(cls_key *key, const char *name, double x) {
  return cls_create(CLS_DOUBLE, name, sizeof x, &x, key);
}

int cls_new_string(cls_key *key, const char *name, const char *text) {
  if (!text) text = "";
  // The stored size includes the terminator, so "abc" takes 4 bytes and a null text takes 1.
  const size_t n = strlen(text) + 1;
  // Tested in size_t before the cast below, so an overlong text is refused and its length cannot
  // wrap.
  if (n > CLS_SIZE_MAX) return 4052;
  return cls_create(CLS_STRING, name, (uint32_t)n, text, key);
}

int cls_new_blob(cls_key *key, const char *name, const void *data, uint32_t len) {
  return cls_create(CLS_BLOB, name, len, data, key);
}

int cls_new_classtype(cls_key *key, const char *name, bool report) {
  *key = CLS_NULL;
  if (int rc = cls_namecheck(false, name, report)) return rc;
  if (int rc = name_reserved_check(name)) return rc;
  // The class type is created first, with a null prototype, because the prototype's record needs
  // its key; the prototype's key is filled in afterwards.
  const cls_classtype ct = {0, 0, CLS_NULL, CLS_NULL, CLS_NULL};
  cls_key k;
  if (int rc = cls_create(CLS_CLASSTYPE, name, sizeof ct, &ct, &k)) return err_report(rc);
  const cls_instance proto = {0, 0, CLS_NULL, CLS_NULL, k};
  cls_key p;
  if (int rc = cls_create(CLS_INSTANCE, nullptr, sizeof proto, &proto, &p)) {
    cls_free_item(k);
    return err_report(rc);
  }
  cls_classtype r = ct;
  r.prototype = p;
  write_record(k, r);
  // The class holds its prototype, but the prototype's key back to the class is not counted. If
  // both were counted, each would keep the other alive and neither could reach zero.
  cls_incref(p);
  *key = k;
  return 0;
}

int cls_bind(cls_key *key, cls_key target, const char *name) {
  *key = CLS_NULL;
  // A null or empty name makes a nameless binding and skips the name check.
  if (name && *name) {
    if (int rc = cls_namecheck(true, name, true)) {
      (void)cls_unlink(target);
      return rc;
    }
  }
  // A null target is refused because a binding made here must forward to something. On each other
  // failure the target is unlinked, so the caller must not release it again.
  if (!target) return err_report(4312);
  // The raised depth makes the key item a member and keeps it out of the top-level names; it is
  // lowered again before the result is tested.
  ++cls_state.member_depth;
  const int rc = cls_create(CLS_KEY, name, sizeof target, &target, key);
  --cls_state.member_depth;
  if (rc) {
    (void)cls_unlink(target);
    return err_report(rc);
  }
  cls_incref(target);
  return 0;
}

// ---- members -------------------------------------------------------------------------

int cls_add_member(cls_key classtype, cls_key entry, const char *name, bool classwide) {
  cls_item *it = cls_item_of(classtype);
  if (!it || cls_item_type(it) != CLS_CLASSTYPE) {
    (void)cls_unlink(entry);
    return err_report(it ? 4013 : 4010);
  }
  // The lookup covers class-wide members, instance members and the built-in words such as
  // "classmv", so none of these names can be declared again in either kind.
  if (!cls_slot_is_null(cls_classtype_member(name, classtype))) {
    (void)cls_unlink(entry);
    return err_paragraph(name, 4017, true);
  }
  cls_classtype ct;
  (void)cls_classtype_read(classtype, &ct);
  cls_key array;
  if (classwide) {
    if (int rc = ensure_array(classtype, CLS_CLASSTYPE, &cls_classtype::classarr, &array)) {
      (void)cls_unlink(entry);
      return rc;
    }
    if (int rc = put_reported(array, ct.nclass, entry)) return rc;
    (void)cls_classtype_read(classtype, &ct);
    // The count rises only after the entry is in place. With nclass 2 the entries sit at 0 and 1,
    // the new one goes to index 2 and the count becomes 3.
    ++ct.nclass;
    write_record(classtype, ct);
    return 0;
  }
  // An instance member is declared on the prototype, so objects copied from it later get it, while
  // those copied earlier keep the arrays they have.
  cls_item *p = cls_item_of(ct.prototype);
  if (!p) return err_report(4010);
  if (cls_item_type(p) != CLS_INSTANCE) {
    (void)cls_unlink(entry);
    return err_report(4014);
  }
  if (int rc = ensure_array(ct.prototype, CLS_INSTANCE, &cls_instance::instarr, &array)) {
    (void)cls_unlink(entry);
    return rc;
  }
  cls_instance proto;
  (void)cls_instance_read(ct.prototype, &proto);
  if (int rc = put_reported(array, proto.ninst, entry)) return rc;
  (void)cls_instance_read(ct.prototype, &proto);
  ++proto.ninst;
  write_record(ct.prototype, proto);
  return 0;
}

int cls_declare_member(cls_key *entry, cls_key classtype, cls_key value, const char *name,
                       bool classwide) {
  // cls_bind wraps the value in a named key item, and that item, not the value, is what the member
  // array stores.
  if (int rc = cls_bind(entry, value, name)) return rc;
  const int rc = cls_add_member(classtype, *entry, name, classwide);
  if (rc) *entry = CLS_NULL;
  return rc;
}

int cls_add_dynamic(cls_key obj, cls_key value, const char *name, bool report) {
  cls_instance inst;
  if (!cls_instance_read(obj, &inst)) {
    (void)cls_decref(value);
    return err_report(4014);
  }
  char cname[CLS_NAME_MAX + 1];
  // The fallback name lives in cname, which therefore has to last as long as name is used below.
  if (!name || !*name) name = cls_classname(obj, cname);
  // A dynamic member may not share a name with a declared one: instance lookup tries dynamic names
  // first and would hide the declared member.
  if (!cls_slot_is_null(cls_classtype_member(name, inst.classtype))) {
    (void)cls_unlink(value);
    return err_paragraph(name, 4017, true);
  }
  // Preset because the search is skipped when the object has no dynamic array yet; a negative j
  // means the name is new.
  int32_t j = -1;
  if (inst.dynarr) (void)cls_array_find_name(name, inst.dynarr, inst.ndyn, &j);
  char rname[48];
  if (j < 0) {
    cls_key array, entry;
    if (int rc = ensure_array(obj, CLS_INSTANCE, &cls_instance::dynarr, &array)) {
      (void)cls_unlink(value);
      return rc;
    }
    if (int rc = cls_bind(&entry, value, name)) return rc;
    (void)cls_instance_read(obj, &inst);
    if (int rc = put_reported(array, inst.ndyn, entry)) {
      (void)cls_unlink(entry);
      return rc;
    }
    (void)cls_instance_read(obj, &inst);
    // Raised last, since lookups search only the first ndyn entries and the new one must be in
    // place before it is counted.
    ++inst.ndyn;
    write_record(obj, inst);
    snprintf(rname, sizeof rname, "%s", name);
  } else {
    const cls_key entry = *cls_array_slot(inst.dynarr, j);
    cls_item *e = cls_item_of(entry);
    // A name already in use is handled by what its entry forwards to: nothing, an array, or a
    // single value.
    const cls_key old = entry_target(entry);
    if (e && cls_item_type(e) == CLS_KEY && !cls_item_of(old)) {
      // The entry forwards to nothing: it takes the value.
      (void)cls_decref(old);
      memcpy(cls_item_data(cls_item_of(entry)), &value, sizeof value);
      cls_incref(value);
      snprintf(rname, sizeof rname, "%s", name);
    } else if (cls_typeof(old) == CLS_ARRAY) {
      cls_key arr = old;
      cls_item *ai;
      if (int rc = cls_deref_rc(&arr, &ai)) return rc;
      if (int rc = cls_array_push(arr, value)) {
        (void)cls_unlink(value);
        return err_report(rc);
      }
      // The push has already happened, so the last index is that of the new value: with three
      // values it is 2 and the reported name ends in [3].
      snprintf(rname, sizeof rname, "%s[%d]", name, cls_array_lastindex(arr) + 1);
    } else {
      cls_key array, entry2;
      if (int rc = cls_array_new(&array, nullptr, CLS_FANOUT)) {
        (void)cls_unlink(value);
        return err_report(rc);
      }
      if (int rc = cls_bind(&entry2, array, name)) {
        (void)cls_unlink(value);
        return rc;
      }
      // The old value takes index 0 and the new one index 1. This must be done before the entry at
      // j is replaced, so that the array holds the old value by the time its first entry goes. The
      // count ndyn stays, as no name is added.
      int rc = cls_array_put(array, 0, old);
      if (!rc) rc = cls_array_put(array, 1, value);
      if (rc) {
        (void)cls_unlink(entry2);
        (void)cls_unlink(value);
        return err_report(rc);
      }
      // The new entry replaces the old, whose value lives on in the array.
      if (int rc2 = put_reported(inst.dynarr, j, entry2)) return rc2;
      snprintf(rname, sizeof rname, "%s[2]", name);
    }
  }
  if (report) {
    if (int rc = rret_setstr("name", rname)) return rc;
  }
  return 0;
}

int cls_inherit(cls_key sub, cls_key super) {
  cls_classtype sc, sp;
  if (!cls_classtype_read(sub, &sc) || !cls_classtype_read(super, &sp)) return 4313;
  char name[CLS_NAME_MAX + 1];
  // Class members not hidden by the subclass are shared with it.
  int32_t appended = 0;
  for (int32_t j = 0; j < sp.nclass; ++j) {
    const cls_key e = *cls_array_slot(sp.classarr, j);
    if (!cls_item_of(e)) return 4313;
    // The test looks at all the names of the subclass, so an instance member there also hides a
    // class member of the superclass.
    if (!cls_slot_is_null(cls_classtype_member(cls_item_name(cls_item_of(e), name), sub)))
      continue;
    cls_key array;
    if (int rc = ensure_array(sub, CLS_CLASSTYPE, &cls_classtype::classarr, &array)) return rc;
    // The count in the record is not raised until the loop ends, so appended supplies the offset.
    // A subclass with 2 class members and a superclass with 3, one name in common, fills indexes 2
    // and 3 and ends with nclass 4.
    if (int rc = put_reported(array, sc.nclass + appended, e)) return rc;
    ++appended;
  }
  (void)cls_classtype_read(sub, &sc);
  sc.nclass += appended;
  write_record(sub, sc);
  // Instance members: the same initial-value entries in the prototype.
  cls_instance superproto, subproto;
  if (sp.prototype && !cls_instance_read(sp.prototype, &superproto)) return 4313;
  if (!cls_instance_read(sc.prototype, &subproto)) return 4313;
  appended = 0;
  // The prototype key is tested before the count because superproto is filled only when the
  // superclass has a prototype.
  for (int32_t j = 0; sp.prototype && j < superproto.ninst; ++j) {
    const cls_key e = *cls_array_slot(superproto.instarr, j);
    if (!cls_item_of(e)) return 4313;
    if (!cls_slot_is_null(cls_classtype_member(cls_item_name(cls_item_of(e), name), sub)))
      continue;
    cls_key array;
    if (int rc = ensure_array(sc.prototype, CLS_INSTANCE, &cls_instance::instarr, &array))
      return rc;
    // The entry put here is the superclass's own, not a copy; separate values arise when an object
    // is copied from the subclass's prototype.
    if (int rc = put_reported(array, subproto.ninst + appended, e)) return rc;
    ++appended;
  }
  (void)cls_instance_read(sc.prototype, &subproto);
  subproto.ninst += appended;
  write_record(sc.prototype, subproto);
  cls_key array;
  // Member lookup does not climb this array, because the entries appended above already serve it.
  // It is read by cls_inherits and reached by the name "superclass", and it is extended last,
  // after all members are in.
  if (int rc = ensure_array(sub, CLS_CLASSTYPE, &cls_classtype::superarr, &array)) return rc;
  (void)cls_classtype_read(sub, &sc);
  if (int rc = put_reported(array, sc.nsuper, super)) return rc;
  (void)cls_classtype_read(sub, &sc);
  ++sc.nsuper;
  write_record(sub, sc);
  return 0;
}

// ---- lookup ------------------------------------------------------------------------------

const cls_key *cls_instance_member(const char *name, cls_key instance) {
  cls_instance inst;
  if (!cls_instance_read(instance, &inst)) return null_slot();
  // The built-in words are tested before member names, so they win over a dynamic member of the
  // same name. The slot returned is the record's own array word.
  if (strcmp(name, "dynamicmv") == 0) return word_at(instance, offsetof(cls_instance, dynarr));
  if (strcmp(name, "instancemv") == 0) return word_at(instance, offsetof(cls_instance, instarr));
  int32_t j;
  if (inst.ndyn > 0) {
    const cls_key *s = cls_array_find_name(name, inst.dynarr, inst.ndyn, &j);
    if (j >= 0) return s;
  }
  cls_classtype ct;
  // An object whose class cannot be read still answers for its dynamic members, which were
  // searched above.
  if (!cls_classtype_read(inst.classtype, &ct)) return null_slot();
  if (strcmp(name, "classmv") == 0) return word_at(inst.classtype, offsetof(cls_classtype, classarr));
  if (strcmp(name, "superclass") == 0)
    return word_at(inst.classtype, offsetof(cls_classtype, superarr));
  cls_instance proto;
  if (!cls_instance_read(ct.prototype, &proto)) return null_slot();
  (void)cls_array_find_name(name, proto.instarr, proto.ninst, &j);
  if (j >= 0) {
    // The instance's entries were copied without names, so the name is found in the prototype and
    // the value taken at the same index: a name at prototype index 2 is read from instarr index 2.
    // The two arrays must therefore keep the same order. The owner and index are noted for callers
    // that change the slot, such as cls_member_clear.
    cls_state.owner_key = inst.instarr;
    cls_state.owner_index = j;
    return cls_array_slot(inst.instarr, j);
  }
  // Class-wide members come last, so a dynamic or declared instance member of the same name is
  // found before them.
  const cls_key *s = cls_array_find_name(name, ct.classarr, ct.nclass, &j);
  return j >= 0 ? s : null_slot();
}

const cls_key *cls_classtype_member(const char *name, cls_key classtype) {
  cls_classtype ct;
  if (!cls_classtype_read(classtype, &ct)) return null_slot();
  if (strcmp(name, "classmv") == 0) return word_at(classtype, offsetof(cls_classtype, classarr));
  if (strcmp(name, "superclass") == 0) return word_at(classtype, offsetof(cls_classtype, superarr));
  int32_t j;
  const cls_key *s = cls_array_find_name(name, ct.classarr, ct.nclass, &j);
  if (j >= 0) return s;
  cls_instance proto;
  if (!cls_instance_read(ct.prototype, &proto)) return null_slot();
  if (strcmp(name, "instancemv") == 0)
    return word_at(ct.prototype, offsetof(cls_instance, instarr));
  if (strcmp(name, "_prototype") == 0) return word_at(classtype, offsetof(cls_classtype, prototype));
  // A hit here is the initial value kept in the prototype, not the value in a particular object.
  s = cls_array_find_name(name, proto.instarr, proto.ninst, &j);
  return j >= 0 ? s : null_slot();
}

int cls_member_name_at(const char *text, char *namebuf) {
  namebuf[0] = '\0';
  if (!cls_ctx.context) return 4010;
  while (*text == '.') ++text;
  const char *br = strchr(text, '[');
  if (!br) return 4029;
  const char *close = strchr(br, ']');
  if (!close) return 4029;
  char *end;
  const long n = strtol(br + 1, &end, 10);
  // The number must fill the brackets and be at least 1, so "[]", "[2x]" and "[0]" all give 4029,
  // while text after the closing bracket gives 198.
  if (end == br + 1 || end != close || n < 1) return 4029;
  if (close[1]) return 198;
  const std::string_view word(text, (size_t)(br - text));
  cls_instance inst;
  if (!cls_instance_read(cls_ctx.context, &inst)) return 0;
  cls_classtype ct;
  const bool has_class = cls_classtype_read(inst.classtype, &ct);
  cls_key array = CLS_NULL;
  int32_t count = 0;
  if (word == "classmv" && has_class) {
    array = ct.classarr;
    count = ct.nclass;
  } else if (word == "instancemv" && has_class) {
    cls_instance proto;
    if (cls_instance_read(ct.prototype, &proto)) {
      array = proto.instarr;
      count = proto.ninst;
    }
  } else if (word == "dynamicmv") {
    array = inst.dynarr;
    count = inst.ndyn;
  }
  // An index past the end is no error: the name stays empty and the result is 0. The comparison is
  // made on the long value, before the cast, so a huge index cannot wrap into range.
  if (!array || n > count) return 0;
  // Positions are counted from 1 and slots from 0, so "classmv[2]" names the entry in slot 1.
  cls_item_name(cls_item_of(*cls_array_slot(array, (int32_t)n - 1)), namebuf);
  return 0;
}

const cls_key *cls_class_of(cls_key obj) {
  cls_instance inst;
  if (!cls_instance_read(obj, &inst)) return null_slot();
  return word_at(obj, offsetof(cls_instance, classtype));
}

bool cls_inherits(cls_key classtype, cls_key target) {
  // Depth first through the superclasses, on a stack of its own; the step
  // bound keeps a damaged (cyclic) hierarchy from looping.
  std::vector<cls_key> pending = {classtype};
  for (uint32_t steps = 0; !pending.empty() && steps <= cls_live_items(); ++steps) {
    const cls_key k = pending.back();
    pending.pop_back();
    cls_classtype ct;
    if (!cls_classtype_read(k, &ct)) continue;
    // The class itself is tested first, so a class counts as inheriting from itself.
    if (k == target) return true;
    // Pushed in reverse so that the first superclass is popped first: for superclasses A and B, B
    // is pushed, then A, and A's whole branch is searched before B.
    for (int32_t j = ct.nsuper - 1; j >= 0; --j) pending.push_back(*cls_array_slot(ct.superarr, j));
  }
  return false;
}

// ---- copies --------------------------------------------------------------------------

int cls_array_deep_copy(cls_key *key, cls_key array, bool clone, bool keepnames) {
  if (int rc = cls_array_new(key, nullptr, CLS_FANOUT)) return err_report(rc);
  // A null array is copied as a new empty one, which the caller can fill.
  if (!array) return 0;
  cls_array a;
  if (!cls_array_info(array, &a)) return err_report(4307);
  // Bindings made while copying the entries must be members and not top-level names, so the depth
  // stays raised for the whole loop.
  ++cls_state.member_depth;
  int rc = 0;
  for (int32_t i = 0; i <= a.highest && !rc; ++i) {
    const cls_key e = *cls_array_slot(array, i);
    // Empty slots are skipped without closing the gap, so each copied entry keeps its index;
    // lookup through the prototype depends on this.
    if (!e) continue;
    cls_key c;
    const int r = copy_or_clone(&c, e, keepnames, clone);
    // A negative result means the entry is not copied and its slot stays empty. A positive one
    // ends the loop with *key partly filled, and the caller must free that array.
    if (r > 0) rc = r;
    else if (c && (rc = cls_array_put(*key, i, c))) {
      (void)cls_unlink(c);
      rc = err_report(rc);
    }
  }
  --cls_state.member_depth;
  return rc;
}

int cls_instance_copy(cls_key *key, cls_key instance, bool clone) {
  *key = CLS_NULL;
  cls_instance src;
  if (!cls_instance_read(instance, &src)) return err_report(4014);
  // The counts are taken over as they stand because the copied arrays keep their indexes; the
  // array keys stay null until each copy is made.
  cls_instance n = {src.ninst, src.ndyn, CLS_NULL, CLS_NULL, src.classtype};
  auto fail = [&](int rc) {
    (void)cls_array_free(n.instarr);
    (void)cls_array_free(n.dynarr);
    return rc;
  };
  if (src.ninst > 0) {
    if (cls_typeof(src.instarr) != CLS_ARRAY) return err_report(4306);
    // Declared members lose their names in the copy, as lookup finds those in the prototype.
    const int rc = cls_array_deep_copy(&n.instarr, src.instarr, clone, false);
    if (rc) return fail(rc);
    cls_incref(n.instarr);
  }
  if (src.ndyn > 0) {
    if (cls_typeof(src.dynarr) != CLS_ARRAY) return fail(err_report(4306));
    // Dynamic members keep their names, because the object's own array is the only place they are
    // recorded.
    const int rc = cls_array_deep_copy(&n.dynarr, src.dynarr, clone, true);
    if (rc) return fail(rc);
    cls_incref(n.dynarr);
  }
  // The item is created after both arrays are complete, so a failure in either has no half-built
  // instance to undo.
  if (int rc = cls_create(CLS_INSTANCE, nullptr, sizeof n, &n, key)) return fail(err_report(rc));
  // An ordinary instance holds its class, so the class outlasts it; only the prototype made with
  // the class does not count.
  cls_incref(n.classtype);
  return 0;
}

namespace {

int copy_item(cls_key *key, cls_key source, bool keepname, bool clone) {
  char name[CLS_NAME_MAX + 1];
  int type;
  uint32_t size;
  const char *d = static_cast<const char *>(cls_lookup(source, &type, &size, name));
  if (!d) return err_report(4010);
  const char *own = keepname ? name : nullptr;
  switch (type) {
    case CLS_DOUBLE:
    case CLS_STRING:
    case CLS_BLOB:
      // A clone shares the value items of its source, while a copy gets new ones. In both cases
      // the instances and arrays around the values are made anew.
      if (clone) {
        *key = source;
        return 0;
      }
      if (int rc = cls_create(type, type == CLS_DOUBLE ? own : nullptr, size, d, key))
        return err_report(rc);
      return 0;
    case CLS_INSTANCE: {
      if (int rc = cls_instance_copy(key, source, clone)) return rc;
      // The "oncopy" program is run for copies only.
      if (clone) return 0;
      // A copy made inside the program restores the outer source after it.
      const cls_key outer = cls_oncopy_src;
      cls_oncopy_src = source;
      // Runs on the finished copy, with the source reachable through cls_oncopy_src. A program
      // that fails discards the copy.
      const int rc = cls_run_member_saved("oncopy", *key);
      cls_oncopy_src = outer;
      if (rc > 0) {
        (void)cls_unlink(*key);
        *key = CLS_NULL;
        return rc;
      }
      return 0;
    }
    case CLS_CODE:
      // Code is neither copied nor treated as an error: cls_array_deep_copy tests for positive
      // results and leaves the slot empty.
      return -1;
    case CLS_KEY: {
      cls_key target;
      // The value behind the key is copied first, so the new binding forwards to the copy and not
      // to the original. When names are dropped the binding is left out and the copy stands in its
      // place.
      if (int rc = copy_or_clone(&target, cls_key_at(d), keepname, clone)) return rc;
      if (keepname && name[0]) return cls_bind(key, target, name);
      *key = target;
      return 0;
    }
    case CLS_ARRAY:
      if (int rc = cls_array_deep_copy(key, source, clone, keepname)) {
        (void)cls_array_free(*key);
        *key = CLS_NULL;
        return rc;
      }
      return 0;
    case CLS_CLASSTYPE: {
      cls_classtype ct;
      memcpy(&ct, d, sizeof ct);
      // Copying a class gives an object made from its prototype, not a second class, and runs
      // neither "new" nor "oncopy".
      return cls_instance_copy(key, ct.prototype, clone);
    }
    default:
      return err_report(4305);
  }
}

int copy_or_clone(cls_key *key, cls_key source, bool keepname, bool clone) {
  *key = CLS_NULL;
  // Objects can refer back to themselves through key items, so the nesting is bounded here;
  // without the limit such a copy would recurse until the stack ran out.
  if (copy_depth >= CLS_COPY_DEPTH_MAX) return err_report(4000);
  ++copy_depth;
  const int rc = copy_item(key, source, keepname, clone);
  --copy_depth;
  return rc;
}

}  // namespace

int cls_copy(cls_key *key, cls_key source, bool keepname) {
  return copy_or_clone(key, source, keepname, false);
}

int cls_clone(cls_key *key, cls_key source, bool keepname) {
  return copy_or_clone(key, source, keepname, true);
}

// ---- dropping ------------------------------------------------------------------------

int cls_drop(const char *name, bool report) {
  cls_key owner, key, classkey;
  int32_t index;
  int type;
  if (!cls_resolve_top(name, &owner, &index, &key, &type, &classkey)) {
    if (!report) return 4012;
    return err_paragraph(name, 4012, true);
  }
  // cls_new_classtype takes no hold on the class it makes, while cls_new_named does on its
  // binding. One is added here so that the cls_decref below has a hold to give back.
  if (type == CLS_CLASSTYPE) cls_incref(key);
  return cls_decref(key);
}

void cls_drop_temporaries(int32_t first) {
  const int32_t end = tmp_name_counter;
  // Winding the counter back makes tmp_varname produce the earlier names again. Names with no
  // object behind them are passed over, as the drop is silent.
  tmp_name_counter = first;
  char name[16];
  while (tmp_name_counter != end) {
    (void)tmp_varname(name);
    (void)cls_drop(name, false);
  }
  // Put back so that names already used are not handed out a second time.
  tmp_name_counter = end;
}

// ---- context and classes ---------------------------------------------------------------

int cls_set_context(cls_key key) {
  if (key == cls_ctx.context) return 0;
  if (!key) {
    cls_clear_context();
    return 0;
  }
  cls_item *it = cls_item_of(key);
  if (!it) return err_report(4010);
  if (cls_item_type(it) == CLS_INSTANCE) {
    cls_instance inst;
    (void)cls_instance_read(key, &inst);
    // The context is a pair, an object and its class, and both are set together; no hold is taken
    // on either.
    cls_ctx = {key, inst.classtype};
    return 0;
  }
  if (cls_item_type(it) == CLS_CLASSTYPE) {
    cls_classtype ct;
    (void)cls_classtype_read(key, &ct);
    // For a class the prototype stands in as the object, so member names resolve to the initial
    // values.
    cls_ctx = {ct.prototype, key};
    return 0;
  }
  return err_report(4013);
}

void cls_clear_context() { cls_ctx = {CLS_NULL, CLS_NULL}; }

int cls_find_class(cls_key *key, const char *name) {
  *key = CLS_NULL;
  int type = CLS_CLASSTYPE;
  // The type passed in limits the search to classes, so an object of the same name does not
  // satisfy it.
  if (cls_find_name(name, &type, nullptr, key)) return 0;
  int rc = dlg_builtin_class(name);
  if (rc == 0) rc = cls_load_class(name);
  // These codes stand for a built-in class that was made, a class file that ran, and no file to
  // run, and each is followed by a second search. The result is 0 in every case, so callers must
  // test *key.
  if (rc == -1 || rc == 0 || rc == 199) {
    type = CLS_CLASSTYPE;
    (void)cls_find_name(name, &type, nullptr, key);
  }
  return 0;
}

int cls_load_class(const char *name) {
  int rc = dlg_builtin_class(name);
  if (rc > 0) return rc;
  // A result of -1 means the built-in class is in place and no file is needed; only 0 goes on to
  // the file.
  if (rc == -1) return 0;
  if (!cmd_line) return 199;  // no interpreter to run a file
  // The file runs as a command of its own: the line being executed, the
  // token buffer and the command word are kept aside as saved texts.
  cls_line_state saved;
  if ((rc = cls_line_save(&saved, true))) return err_report(rc);
  // The loader reads the command word as typed up to the next blank: the
  // rest of the line being parsed (an inherit list's "NAME)") is not part
  // of the class name.
  tok_set("");
  const int32_t depth = cls_state.member_depth;
  cls_state.member_depth = 0;  // the file's classes are top-level
  const unsigned char cls = out_class;
  out_class = OUT_INPUT;
  // The programs the file defines are member programs of its class.
  const unsigned char class_context = prog_class_context;
  prog_class_context = 1;
  cmd_set_word(name);
  rc = cmd_autoload("class", false);
  // From here all that was set aside is put back whatever the result, since the caller is still in
  // the middle of its own line.
  prog_class_context = class_context;
  cls_state.member_depth = depth;
  out_class = cls;
  cls_line_restore(&saved);
  return rc;
}

int cls_line_save(cls_line_state *s, bool word) {
  *s = {CLS_NULL, CLS_NULL, CLS_NULL, nullptr, nullptr};
  tok_state pos;
  tok_save(&pos);
  // The positions are kept as plain pointers. They become valid again because the saved texts are
  // restored into the same buffers they point into.
  s->cursor = pos.cursor;
  s->last = pos.last;
  int rc = cmd_line ? cls_save_text(cmd_line, &s->line) : 0;  // no interpreter yet
  if (!rc) rc = cls_save_text(tok_buf, &s->token);
  if (!rc && word) rc = cls_save_text(cmd_word, &s->word);
  if (rc) {
    // A partly filled state can be restored, because null keys are skipped; the texts saved before
    // the failure are put back this way.
    cls_line_restore(s);
    *s = {CLS_NULL, CLS_NULL, CLS_NULL, nullptr, nullptr};
  }
  return rc;
}

void cls_line_restore(const cls_line_state *s) {
  if (s->line) cls_restore_text(cmd_line, (size_t)line_bufsize, s->line);
  if (s->token) cls_restore_text(tok_buf, sizeof tok_buf, s->token);
  if (s->word) cls_restore_text(cmd_word, sizeof cmd_word, s->word);
  const tok_state pos = {s->cursor, s->last};
  // The cursor is set after the texts are back, as it points into them.
  tok_restore(&pos);
}

// ---- typed accessors that know the object model -------------------------------------

cls_key cls_dynamic_members(cls_key obj) {
  cls_item *it;
  cls_instance inst;
  // Null stands both for something that is not an instance and for an instance that has no dynamic
  // members yet.
  if (cls_deref_rc(&obj, &it) || !cls_instance_read(obj, &inst)) return CLS_NULL;
  return inst.dynarr;
}

cls_key cls_instance_members(cls_key obj) {
  cls_item *it;
  cls_instance inst;
  if (cls_deref_rc(&obj, &it) || !cls_instance_read(obj, &inst)) return CLS_NULL;
  return inst.instarr;
}

char *cls_classname(cls_key obj, char *buf) {
  buf[0] = '\0';
  cls_item *it;
  if (cls_deref_rc(&obj, &it) || !it) return buf;
  // A class gives its own name and an instance that of its class; anything else leaves buf empty.
  if (cls_item_type(it) == CLS_CLASSTYPE) return cls_item_name(it, buf);
  cls_instance inst;
  if (cls_instance_read(obj, &inst)) cls_item_name(cls_item_of(inst.classtype), buf);
  return buf;
}

cls_key cls_member_key(cls_key obj, const char *name) {
  cls_item *it;
  if (cls_deref_rc(&obj, &it) || !it) return CLS_NULL;
  if (cls_item_type(it) == CLS_INSTANCE) return *cls_instance_member(name, obj);
  if (cls_item_type(it) == CLS_CLASSTYPE) return *cls_classtype_member(name, obj);
  return CLS_NULL;
}

const char *cls_member_string(cls_key obj, const char *name) {
  const cls_key k = cls_member_key(obj, name);
  return k ? cls_get_string(k, nullptr) : nullptr;
}

bool cls_isa(cls_key obj, const char *classname) {
  cls_item *it;
  if (cls_deref_rc(&obj, &it) || !it) return false;
  cls_key ct = obj;
  if (cls_item_type(it) == CLS_INSTANCE) {
    cls_instance inst;
    (void)cls_instance_read(obj, &inst);
    ct = inst.classtype;
  } else if (cls_item_type(it) != CLS_CLASSTYPE) {
    return false;
  }
  int type = CLS_CLASSTYPE;
  cls_key target;
  // Only classes already in the store are searched and none is loaded, so an unknown class name
  // gives false.
  if (!cls_find_name(classname, &type, nullptr, &target)) return false;
  return cls_inherits(ct, target);
}

int cls_find_or_new(cls_key *key, const char *path, const char *classname, bool replace) {
  *key = cls_find_key(path);
  if (*key && !replace) return 0;
  if (*key) (void)cls_drop(path, false);
  // An object of that name has been dropped by now, so replace is passed as true and the 4031
  // check is not needed.
  return cls_new_named(key, path, classname, true);
}

int cls_rename(const char *newname, const char *oldname) {
  cls_key owner, key, classkey;
  int32_t index;
  int type;
  if (!cls_resolve_top(oldname, &owner, &index, &key, &type, &classkey))
    return err_paragraph(oldname, 4012, true);
  cls_key object = key;
  cls_item *it;
  // Follows the old binding to the object itself, so the new name forwards straight to it and does
  // not depend on the old binding.
  if (int rc = cls_deref_rc(&object, &it)) return rc;
  const int32_t depth = cls_state.member_depth;
  cls_state.member_depth = 0;
  cls_key binding;
  const int rc = cls_create(CLS_KEY, newname, sizeof object, &object, &binding);
  cls_state.member_depth = depth;
  if (rc) return err_report(rc);
  // The object is held for the new binding before the old one is released below; in the other
  // order its last hold could go and the object with it.
  cls_incref(object);
  cls_incref(binding);
  return cls_decref(key);
}

int cls_new_object(const char *classname, cls_key *key) {
  *key = CLS_NULL;
  cls_key ct;
  (void)cls_find_class(&ct, classname);
  cls_classtype r;
  if (!cls_classtype_read(ct, &r)) return err_report(4010);
  // The object has no name and no hold is taken for the caller. Unlike cls_new_named, this leaves
  // a class return value set by "new" in place.
  if (int rc = cls_instance_copy(key, r.prototype, false)) return rc;
  const int rc = cls_run_member("new", *key);
  if (rc > 0) {
    (void)cls_unlink(*key);
    *key = CLS_NULL;
    return rc;
  }
  return 0;
}

int cls_member_clear(cls_key obj, const char *path) {
  cls_item *it;
  if (int rc = cls_deref_rc(&obj, &it)) return rc;
  if (!it) return err_report(4010);
  if (cls_item_type(it) != CLS_INSTANCE) return err_report(4005);
  // The walk reports through these shared variables, so they are reset first; otherwise values
  // from an earlier walk could pass for results of this one.
  cls_pending_array = CLS_NULL;
  cls_state.owner_key = CLS_NULL;
  cls_state.owner_index = -1;
  int type = CLS_INSTANCE;
  uint32_t size = cls_item_size(it);
  cls_key key = obj;
  const char *rest;
  void *d = cls_walk_path(path, &type, &size, &key, cls_item_data(it), &rest);
  while (*rest == ' ') ++rest;
  // The path must lead away from the object and be used up, apart from trailing blanks; a path
  // that stops halfway does not count.
  const bool found = d && key != obj && !*rest;
  if (!found && !cls_pending_array) return err_paragraph(path, 4012, true);
  const cls_key owner = cls_state.owner_key;
  const int32_t index = cls_state.owner_index;
  cls_item *o = cls_item_of(owner);
  if (!o) return err_report(4028);
  if (cls_item_type(o) == CLS_KEY && index < 0) {
    const cls_key target = cls_key_at(cls_item_data(o));
    // The key item is emptied before its target is released, so it no longer refers to the target
    // while the release runs.
    const cls_key none = CLS_NULL;
    memcpy(cls_item_data(o), &none, sizeof none);
    return cls_decref(target);
  }
  if (cls_item_type(o) == CLS_ARRAY && index >= 0) {
    // Storing null empties the slot but keeps its place and the member count, so the other members
    // keep their indexes and a declared name is still found through the prototype.
    const int rc = cls_array_put(owner, index, CLS_NULL);
    return rc ? err_report(rc) : 0;
  }
  return err_report(4028);
}
