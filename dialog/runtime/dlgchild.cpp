// Child dialogs.  The child's object is named after the family's first
// dialog and the family's counter; the name is checked before anything is
// made, so that a cut could not give two children one object.
#include "dialog/runtime/dlgchild.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgopen.h"
#include "dialog/runtime/dlgsvc.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "w/msgbox.h"

namespace {

int nothing() { return 0; }


int fail_always(const char *msg) {
  dlg_error_msg(msg);
  return 111;
}

struct child_options {
  bool allowsubmit = false, allowcopy = false, modal = true;
  std::vector<char> message = std::vector<char>(DLG_VALUE_SIZE);
};

// The options after the comma, under a parse state of their own.
int read_options(child_options *o) {
  cmd_state_rec saved;
  cmd_state_save(&saved);
  cmd_reset_state_noby();
  int rc = cmd_parse_options_only(true);
  if (!rc) {
    o->allowsubmit = opt_switch("allowsubmit", 11, 0) == 1;
    o->allowcopy = opt_switch("allowcopy", 9, 0) == 1;
    if (opt_switch("nomodal", 7, 0) == 1) o->modal = false;
    if (!opt_string("message", 7, o->message.data(), (int)o->message.size(), INT_MAX / 2))
      rc = 909;
    if (!rc) rc = opt_finish();
  }
  cmd_state_restore(&saved);
  return rc;
}

// The link's child object, with the method's texts for a missing name and
// a missing object.
cls_key child_of_link(const char *no_name, const char *no_child) {
  const cls_key link = cls_ctx.context;
  const cls_key name = cls_member_key(link, "_dlg_rsrcname");
  if (!name) {
    dlg_debug_msg(no_name);
    return CLS_NULL;
  }
  const char *text = cls_get_string(name, nullptr);
  if (!text) return CLS_NULL;
  const cls_key child = dlg_object(text);
  if (!child) dlg_debug_msg(no_child);
  return child;
}

int set_child_text(const char *method, const char *m1, const char *m2) {
  const std::string base = std::string("child dialog ") + method;
  const cls_key child =
      child_of_link((base + " rsrcname key not found").c_str(), (base + " CLSRNAME not found").c_str());
  if (!child) return 111;
  const std::string text = dlg_word();
  if (text.empty()) return fail_always((base + " value not found").c_str());
  if (dlg_set_str(child, m1, text.c_str())) return 111;
  if (m2 && dlg_set_str(child, m2, text.c_str())) return 111;
  return 0;
}

int child_set_exit_string() { return set_child_text("setExitString", "_dlg_cmdExitString", nullptr); }
int child_set_ok_action() { return set_child_text("setOkAction", "_dlg_cmdOkAction", nullptr); }
int child_set_submit_action() {
  return set_child_text("setSubmitAction", "_dlg_cmdSubmitAction", nullptr);
}
int child_set_exit_action() {
  return set_child_text("setExitAction", "_dlg_cmdOkAction", "_dlg_cmdSubmitAction");
}

int child_callthru() {
  const cls_key child = child_of_link("child dialog callthru rsrcname key not found",
                                      "child dialog callthru resource not found");
  if (!child) return 111;
  const std::string action = dlg_word();
  if (action.empty()) return fail_always("child dialog callthru call not specified");
  ctrlinfo ci;
  ctrlinfo_init(&ci);
  ci.rck = child;
  (void)handle_message(&ci, action.c_str());
  return 0;
}

int child_dlg_settitle() {
  const std::string text = dlg_word();
  const char *name = cls_member_string(cls_ctx.context, "_dlg_rsrcname");
  if (!name) {
    dlg_debug_msg("Unable to obtain resource name");
    return 111;
  }
  const cls_key child = dlg_object(name);
  const UiId hr = child ? dlg_get_id(child, "_dlg_hwnd") : 0;
  if (!hr) {
    dlg_debug_msg("child_dlg_settitle handle for resource not found");
    return 111;
  }
  (void)dlg_set_title(child, CLS_NULL, text.c_str());
  return 0;
}

int child_create() {
  const std::string kind = tok_next(tok_chars_std);
  static const struct {
    const char *word, *cls, *what;
  } rows[] = {{"BOOLEAN", "d_boolean", "BOOLEAN"}, {"PBOOLEAN", "d_pboolean", "BOOLEAN"},
              {"DOUBLE", "d_double", "DOUBLE"},    {"PDOUBLE", "d_pdouble", "DOUBLE"},
              {"STRING", "d_string", "STRING"},    {"PSTRING", "d_pstring", "STRING"},
              {"LIST", nullptr, "LIST or ARRAY"},  {"ARRAY", nullptr, "LIST or ARRAY"}};
  for (const auto &r : rows) {
    if (kind != r.word) continue;
    const std::string name = tok_next(tok_chars_std);
    if (name.empty()) {
      dlg_debug_msg((std::string("child_create missing name for ") + r.what).c_str());
      return 198;
    }
    const std::string child_name = [] {
      const char *n = cls_member_string(cls_ctx.context, "_dlg_rsrcname");
      return std::string(n ? n : "");
    }();
    const cls_key child = dlg_object(child_name);
    if (!child) return 111;
    if (!r.cls) {
      if (cls_member_key(child, name.c_str())) return 0;
      return cls_setmember_array(child, name.c_str());
    }
    cls_key prop = cls_member_key(child, name.c_str());
    if (!prop) {
      if (int rc = cls_setmember_object(child, name.c_str(), r.cls, &prop)) return rc;
      (void)cls_deref(&prop, nullptr, nullptr, nullptr);
      const int rc = strstr(r.cls, "string") ? dlg_set_str(prop, "value", "")
                                             : dlg_set_num(prop, "value", 0);
      if (rc) return rc;
    } else {
      (void)cls_deref(&prop, nullptr, nullptr, nullptr);
    }
    return dlg_set_str(prop, "_parent", child_name.c_str());
  }
  dlg_debug_msg("child_create missing or improper name");
  return 198;
}

}  // namespace

int dlg_create_child() {
  cls_key cur = cls_ctx.context;
  const std::string curname = dlg_member_text(cur, "_dlg_rsrcname");
  const cls_key curdlg = dlg_object(curname);
  // A page asks for its dialog.
  if (curdlg && dlg_is_page(cur)) cur = curdlg;
  const UiId curwnd = curdlg ? dlg_get_id(curdlg, "_dlg_hwnd") : 0;
  const std::string curfname = dlg_member_text(cur, "_dlg_rsrcfname");
  std::string dlgname = dlg_word();
  if (dlgname.empty()) {
    dlg_debug_msg("dlg_create missing name for CHILD");
    return 198;
  }
  if (dlgname.size() > (size_t)DLG_NAME_MAX) dlgname.resize(DLG_NAME_MAX);
  std::string member = dlgname;
  child_options opts;
  const std::string next = tok_next(tok_chars_std);
  if (!next.empty()) {
    if (next != "AS" && next != ",") {
      dlg_debug_msg("dlg_create invalid token where AS or , expected");
      return 198;
    }
    if (next == "AS") {
      member = tok_next(tok_chars_std);
      if (member.empty()) {
        dlg_error_msg("dlg_create missing name designation for CHILDDLG");
        return 198;
      }
    } else {
      (void)tok_unget();
    }
    if (int rc = read_options(&opts)) return rc;
  }
  cls_key base = cur;
  std::string prefix = curfname;
  if (const double ic = dlg_get_num(cur, "_dlg_isChild"); !is_missing(ic) && ic != 0) {
    const char *bp = cls_member_string(cur, "_dlg_baseParent");
    if (!bp) return fail_always("unexpected error, unable to obtain name of baseParent");
    prefix = bp;
    base = dlg_object(prefix + "_dlg");
    if (!base) return fail_always("unexpected error, unable to obtain key for base parent");
  }
  cls_key counter = cls_member_key(base, "_dlg_childCount");
  if (!counter) {
    if (int rc = cls_setmember_object(base, "_dlg_childCount", "d_child_cnt", &counter)) return rc;
    (void)cls_deref(&counter, nullptr, nullptr, nullptr);
    if (int rc = dlg_set_num(counter, "value", 0)) return rc;
  } else {
    (void)cls_deref(&counter, nullptr, nullptr, nullptr);
  }
  if (!cls_member_key(counter, "value")) {
    dlg_debug_msg("dlg_create unable to get number of children");
    return 111;
  }
  std::string childname;
  cls_key link = cls_member_key(cur, member.c_str());
  if (link) {
    (void)cls_deref(&link, nullptr, nullptr, nullptr);
    if (cls_typeof(link) != CLS_INSTANCE || !cls_isa(link, "d_child")) {
      dlg_error_msg(("dialog error: " + member + " already used by a different object type").c_str());
      return 4009;
    }
    const char *n = cls_member_string(link, "_dlg_rsrcname");
    if (!n) {
      dlg_debug_msg("dlg_create unable to get rsrcname");
      return 111;
    }
    childname = n;
  }
  if (childname.empty()) {
    // The name is checked before the counter moves or a link is made.
    const double count = dlg_get_num(counter, "value") + 1;
    char formed[80];
    std::snprintf(formed, sizeof formed, "%s_c%d", prefix.c_str(), (int)count);
    if (int rc = name_check(formed, true)) return rc;
    if (!link) {
      if (int rc = cls_setmember_object(cur, member.c_str(), "d_child", &link)) return rc;
      (void)cls_deref(&link, nullptr, nullptr, nullptr);
    }
    if (int rc = dlg_set_num(counter, "value", count)) return rc;
    childname = formed;
  }
  auto res = std::make_unique<dlg_resource>();
  txt_lcopy(res->name, dlgname.c_str(), sizeof res->name);
  txt_lcopy(res->instance, childname.c_str(), sizeof res->instance);
  res->keep_submit = opts.allowsubmit;
  res->keep_copy = opts.allowcopy;
  const int rc = dlg_load(res.get(), false, true, true,
                          opts.message[0] ? opts.message.data() : nullptr);
  if (rc == 9100) {
    (void)stopbox(BOX_STOP, "The dialog you have requested cannot be used while Nuvra is busy.",
                  "Please try again when Nuvra has finished processing the current command.");
    return 0;
  }
  if (rc) {
    dlg_debug_msg("Failed to load child dialog box");
    return rc;
  }
  if (int r = dlg_set_str(link, "_dlg_rsrcname", childname.c_str())) return r;
  const cls_key child = dlg_object(childname);
  if (!child) return fail_always(("dlg_create unable get key for" + childname).c_str());
  if (dlg_set_num(child, "_dlg_isChild", 1))
    return fail_always("dlg_create unable to set child status");
  if (dlg_set_str(child, "_parent", curname.c_str()))
    return fail_always("dlg_create unable to set child parent name");
  cls_key parent_link;
  if (dlg_make_member(child, "PARENT", "d_parent", &parent_link) ||
      dlg_set_str(parent_link, "_dlg_rsrcname", curname.c_str()))
    return fail_always("dlg_create unable to set child parent name");
  const char *bpf = cls_member_string(base, "_dlg_rsrcfname");
  if (!bpf) return fail_always("dlg_create unable to get rsrcfname of base parent");
  if (dlg_set_str(child, "_dlg_baseParent", bpf))
    return fail_always("dlg_create unable to set child base parent name");
  if (opts.modal && dlg_set_num(child, "_dlg_modal", 1)) return 111;
  return dlg_show(childname.c_str(), false, curwnd, false);
}

cls_handler child_resolve(const char *m) {
  if (!strcmp(m, "create")) return child_create;
  if (!strcmp(m, "callthru")) return child_callthru;
  if (!strcmp(m, "destructor") || !strcmp(m, "new")) return nothing;
  if (!strcmp(m, "settitle")) return child_dlg_settitle;
  if (!strcmp(m, "setExitString")) return child_set_exit_string;
  if (!strcmp(m, "setExitAction")) return child_set_exit_action;
  if (!strcmp(m, "setOkAction")) return child_set_ok_action;
  if (!strcmp(m, "setSubmitAction")) return child_set_submit_action;
  return nullptr;
}
