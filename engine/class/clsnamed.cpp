// Class objects made directly by the engine's own code: a named top-level
// instance of a class, and typed members added to an instance.
#include "engine/class/clsnamed.h"

#include <cstdio>

#include "engine/class/clscall.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsret.h"
#include "engine/core/errors.h"

// Steps 2 to 4 of a named instance: the class found or loaded (4010 when
// it cannot be had), a copy of its prototype, its "new" program run.
static int new_instance(cls_key *inst, const char *classname) {
  *inst = CLS_NULL;
  cls_key ct;
  (void)cls_find_class(&ct, classname);
  cls_classtype r;
  // cls_find_class returns 0 even when it finds nothing and leaves ct null, so this read is the
  // real test of whether the class was had.
  if (!cls_classtype_read(ct, &r)) return err_report(4010);
  if (int rc = cls_instance_copy(inst, r.prototype, false)) return rc;
  // Only a positive code is a failure; zero or a negative result lets the instance stand.
  if (int rc = cls_run_member("new", *inst); rc > 0) {
    (void)cls_unlink(*inst);
    *inst = CLS_NULL;
    return rc;
  }
  return 0;
}

static int new_named(cls_key *key, const char *name, const char *classname, bool replace) {
  // With replace on, this check is skipped and an existing name is left to cls_create.
  if (!replace && cls_find_name(name, nullptr, nullptr, nullptr))
    return err_paragraph(name, 4031, false);
  cls_key inst;
  if (int rc = new_instance(&inst, classname)) return rc;
  // This hold stands for the key stored in the binding; it is taken before the binding is made and
  // given back if that fails.
  cls_incref(inst);
  const int32_t depth = cls_state.member_depth;
  // The binding must be top-level even when this is called while members are being built, so the
  // depth is zeroed around the create and restored before the result is looked at.
  cls_state.member_depth = 0;
  cls_key binding;
  const int rc = cls_create(CLS_KEY, name, sizeof inst, &inst, &binding);
  cls_state.member_depth = depth;
  if (rc) {
    (void)cls_decref(inst);
    return err_report(rc);
  }
  // Taken also when key is null, so the binding leaves here held once on every success.
  cls_incref(binding);
  if (key) *key = binding;
  return 0;
}

int cls_new_named(cls_key *key, const char *name, const char *classname, bool replace) {
  if (key) *key = CLS_NULL;
  // The "new" program may leave a class return value; it is cleared afterwards on success and
  // failure alike.
  const int rc = new_named(key, name, classname, replace);
  cret_clear();
  return rc;
}

// The instance obj designates (4010 none, 4005 another item, reported).
static int member_owner(cls_key *obj) {
  cls_item *it;
  // Moves obj itself along its key items, so add_member then works on the instance and not on a
  // key that forwards to it.
  if (int rc = cls_deref_rc(obj, &it)) return rc;
  if (!it) return err_report(4010);
  return cls_item_type(it) == CLS_INSTANCE ? 0 : err_report(4005);
}

// Adds the new item made by make as the member (released when it fails).
template <class Make>
static int add_member(cls_key obj, const char *member, Make make) {
  // The owner is checked before make runs, so a bad obj creates no item that would need releasing.
  if (int rc = member_owner(&obj)) return rc;
  cls_key item;
  if (int rc = make(&item)) return err_report(rc);
  // cls_add_dynamic prints its own errors, so its code passes through unreported; a null or empty
  // member becomes the class name of obj.
  return cls_add_dynamic(obj, item, member, false);
}

int cls_setmember_string(cls_key obj, const char *member, const char *text) {
  return add_member(obj, member, [&](cls_key *k) { return cls_new_string(k, nullptr, text); });
}

int cls_setmember_double(cls_key obj, const char *member, double x) {
  return add_member(obj, member, [&](cls_key *k) { return cls_new_double(k, nullptr, x); });
}

int cls_setmember_blob(cls_key obj, const char *member, const void *data, uint32_t len) {
  return add_member(obj, member,
                    [&](cls_key *k) { return cls_new_blob(k, nullptr, data, len); });
}

int cls_setmember_array(cls_key obj, const char *member) {
  return add_member(obj, member,
                    [&](cls_key *k) { return cls_array_new(k, nullptr, CLS_FANOUT); });
}

static int setmember_new(cls_key obj, const char *member, const char *classname, cls_key *key,
                         bool keep_return) {
  if (key) *key = CLS_NULL;
  if (int rc = member_owner(&obj)) return rc;
  cls_key inst;
  int rc = new_instance(&inst, classname);
  // Must follow new_instance, whose program is what can leave the value; a failure clears it even
  // for the caller that keeps returns.
  if (!keep_return || rc) cret_clear();
  if (rc) return rc;
  char name[CLS_NAME_MAX + 1];
  snprintf(name, sizeof name, "%s", member ? member : "");
  if ((rc = cls_add_dynamic(obj, inst, name, false))) return rc;
  // Set only once the member is in place, so a failed call leaves the caller a null key.
  if (key) *key = inst;
  return 0;
}

int cls_setmember_object(cls_key obj, const char *member, const char *classname, cls_key *key) {
  return setmember_new(obj, member, classname, key, false);
}

int cls_setmember_instance(cls_key obj, const char *member, const char *classname,
                           cls_key *key) {
  return setmember_new(obj, member, classname, key, true);
}
