// Class objects made directly by the engine's own code.  Until class files
// and the built-in classes can be loaded, a class that cannot be had is
// made as an empty class type of that name, so that the engine's own
// objects (the odbc lists, the profiler's object) exist as before.
#include "engine/class/clsnamed.h"

#include "engine/class/clscall.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsret.h"
#include "engine/core/errors.h"

static int new_named(cls_key *key, const char *name, const char *classname, bool replace) {
  if (!replace && cls_find_name(name, nullptr, nullptr, nullptr))
    return err_paragraph(name, 4031, false);
  cls_key ct;
  (void)cls_find_class(&ct, classname);
  if (!ct) {
    const int32_t depth = cls_state.member_depth;
    cls_state.member_depth = 0;
    const int rc = cls_new_classtype(&ct, classname);
    cls_state.member_depth = depth;
    if (rc) return rc;
  }
  cls_classtype r;
  if (!cls_classtype_read(ct, &r)) return err_report(4010);
  cls_key inst;
  if (int rc = cls_instance_copy(&inst, r.prototype, false)) return rc;
  if (int rc = cls_run_member("new", inst); rc > 0) {
    (void)cls_unlink(inst);
    return rc;
  }
  cls_incref(inst);
  const int32_t depth = cls_state.member_depth;
  cls_state.member_depth = 0;
  cls_key binding;
  const int rc = cls_create(CLS_KEY, name, sizeof inst, &inst, &binding);
  cls_state.member_depth = depth;
  if (rc) {
    (void)cls_decref(inst);
    return err_report(rc);
  }
  cls_incref(binding);
  if (key) *key = binding;
  return 0;
}

int cls_new_named(cls_key *key, const char *name, const char *classname, bool replace) {
  if (key) *key = CLS_NULL;
  const int rc = new_named(key, name, classname, replace);
  cret_clear();
  return rc;
}

int cls_setmember_array(cls_key obj, const char *member) {
  cls_item *it;
  if (int rc = cls_deref_rc(&obj, &it)) return rc;
  if (!it) return err_report(4010);
  if (cls_item_type(it) != CLS_INSTANCE) return err_report(4005);
  cls_key array;
  if (int rc = cls_array_new(&array, nullptr, CLS_FANOUT)) return err_report(rc);
  return cls_add_dynamic(obj, array, member, false);
}
