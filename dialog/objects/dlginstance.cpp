// Dialog instantiation: the tree of class-store objects that a parsed
// resource becomes (dialog object, buttons, pages and controls, block
// arrays), and the release of the parsed resource afterwards.
#include "dialog/objects/dlginstance.h"

#include <cstring>
#include <set>
#include <string>

#include "dialog/dlgtable.h"
#include "dialog/lang/dlgread.h"
#include "dialog/lang/dlgresource.h"
#include "dialog/objects/dlglists.h"
#include "dialog/objects/dlgmember.h"
#include "engine/class/clscall.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/msgbox.h"

namespace {

// Sets members in order, keeping the first failure; later sets are skipped.
struct setter {
  // The object being written to. make_control starts with the null key here, and control_begin
  // must replace it before the first set.
  cls_key obj;
  // 0 while all is well. Since it keeps the first error, a whole chain can be written without
  // tests and its final rc checked once: if the second of five sets fails, the last three do
  // nothing.
  int rc = 0;
  setter &str(const char *name, const char *text) {
    if (!rc) rc = dlg_set_str(obj, name, text);
    return *this;
  }
  setter &num(const char *name, double x) {
    if (!rc) rc = dlg_set_num(obj, name, x);
    return *this;
  }
  // Stores the position as one 16-byte blob of four 32-bit integers in the order x, y, cx, cy. An
  // existing pos member is overwritten and a missing one is added, so a rebuilt object works as
  // well as a new one.
  setter &pos(const dlg_position &p) {
    if (rc) return *this;
    const int32_t v[4] = {p.x, p.y, p.cx, p.cy};
    if (const cls_key k = cls_member_key(obj, "pos"))
      rc = cls_set_blob(k, v, sizeof v);
    else
      rc = cls_setmember_blob(obj, "pos", v, sizeof v);
    return *this;
  }
};

// The common start of every control: the member named as the statement,
// pos and the page's _dlg_rsrcname.
template <class R>
int control_begin(cls_key page, const R *r, const char *classname, setter *s) {
  // R may be a record type with a name and a pos. The new member's key goes into the setter before
  // anything is set, and the caller then continues on the same setter.
  cls_key k;
  if (int rc = dlg_make_member(page, r->name, classname, &k)) return rc;
  s->obj = k;
  s->pos(r->pos);
  // The page got this name from the dialog in make_page, so it is handed down level by level. If
  // the page has none, the control goes without it and no error arises.
  if (const char *rsrc = cls_member_string(page, "_dlg_rsrcname")) s->str("_dlg_rsrcname", rsrc);
  return s->rc;
}

// contents_spec and values_spec as written, the lists resolved, then
// contents and values as they stand after that.
int list_members(setter &s, cls_key dialog, const char *contents, const char *values) {
  // The unresolved texts are saved first, because cr_lists_new gets writable copies and the
  // members contents and values are taken from those copies afterwards.
  s.str("contents_spec", contents).str("values_spec", values);
  if (s.rc) return s.rc;
  char c[DLG_LIST_CONTENTS_SIZE], v[DLG_LIST_VALUES_SIZE];
  txt_lcopy(c, contents, sizeof c);
  txt_lcopy(v, values, sizeof v);
  // This error is returned but not stored in s.rc. Callers must therefore return on the result of
  // list_members, as testing the setter later would miss it.
  if (int rc = cr_lists_new(dialog, c, v)) return rc;
  return s.str("contents", c).str("values", v).rc;
}

// Stores one of the two members, never both. onselchange wins when it is not empty; otherwise
// onselchangelist is set, even to an empty text.
void selchange(setter &s, const char *onselchange, const char *onselchangelist) {
  if (onselchange[0])
    s.str("onselchange", onselchange);
  else
    s.str("onselchangelist", onselchangelist);
}

// Creates one control on the page and returns 0 or the first error. As in the listing, def->kind
// must match the record behind def->def. The dialog key is needed just for resolving lists. A
// control that fails halfway is left as it is, with the members set so far.
int make_control(cls_key page, cls_key dialog, const dlg_ctrldef *def) {
  setter s{CLS_NULL};
  switch (def->kind) {
    case DLG_CHECKBOX: {
      auto *r = static_cast<const dlg_ctl_checkbox *>(def->def);
      if (int rc = control_begin(page, r, "d_checkbox", &s)) return rc;
      s.str("label", r->label).str("error", r->error).num("groupbox", r->groupbox);
      // The statement's option is stored under the name altvalue, here and in the other kinds that
      // have one.
      s.str("default", r->default_).num("nomemory", r->nomemory).str("altvalue", r->option);
      s.str("tooltip", r->tooltip).str("onclickon", r->onclickon);
      return s.str("onclickoff", r->onclickoff).num("msgcount", 0).rc;
    }
    case DLG_BUTTON: {
      auto *r = static_cast<const dlg_ctl_button *>(def->def);
      if (int rc = control_begin(page, r, "d_button", &s)) return rc;
      return s.str("label", r->label)
          .str("error", r->error)
          .str("tooltip", r->tooltip)
          .str("onpush", r->onpush)
          .rc;
    }
    case DLG_TEXT: {
      auto *r = static_cast<const dlg_ctl_text *>(def->def);
      if (int rc = control_begin(page, r, "d_text", &s)) return rc;
      return s.str("label", r->label).str("error", r->error).num("align", r->align).rc;
    }
    case DLG_TEXTBOX: {
      auto *r = static_cast<const dlg_ctl_textbox *>(def->def);
      if (int rc = control_begin(page, r, "d_textbox", &s)) return rc;
      return s.str("label", r->label).num("align", r->align).rc;
    }
    case DLG_RADIO: {
      auto *r = static_cast<const dlg_ctl_radio *>(def->def);
      // Must be asked before control_begin, which creates the member; afterwards a new radio could
      // not be told from one kept from an earlier build.
      const bool made = !cls_member_key(page, r->name);
      if (int rc = control_begin(page, r, "d_radio", &s)) return rc;
      // A radio made now has no remembered state yet: its value starts
      // missing, so that postnew gives it the file's default (the class's
      // own 0 would always count as a remembered "unchecked").
      if (made && r->default_[0] && !s.rc) s.num("value", sys_missing);
      s.str("label", r->label).str("error", r->error).str("default", r->default_);
      s.num("nomemory", r->nomemory).str("altvalue", r->option).str("tooltip", r->tooltip);
      // Values 1 and 3 are kept and others become 2, so a loc of 0 or 7 is stored as 2.
      s.num("loc", r->loc == 1 || r->loc == 3 ? r->loc : 2);
      return s.str("onclickon", r->onclickon)
          .str("onclickoff", r->onclickoff)
          .num("msgcount", 0)
          .rc;
    }
    case DLG_GROUPBOX:
    case DLG_FRAME: {
      auto *r = static_cast<const dlg_ctl_groupbox *>(def->def);
      // The two kinds share a record and differ in the class of the object.
      const char *cls = def->kind == DLG_FRAME ? "d_frame" : "d_groupbox";
      if (int rc = control_begin(page, r, cls, &s)) return rc;
      return s.str("label", r->label).str("error", r->error).rc;
    }
    case DLG_EDIT: {
      auto *r = static_cast<const dlg_ctl_edit *>(def->def);
      if (int rc = control_begin(page, r, "d_edit", &s)) return rc;
      s.str("label", r->label).str("error", r->error).str("default", r->default_);
      s.num("nomemory", r->nomemory).str("altvalue", r->option).str("tooltip", r->tooltip);
      s.str("onclick", r->onclick).str("onchange", r->onchange).str("onreturnkey", r->onreturnkey);
      // -1 in the record means that nothing is to be stored, so the member max keeps the value it
      // already has.
      if (r->max != -1) s.num("max", r->max);
      s.num("numonly", r->numonly).num("password", r->password);
      return s.num("iStart", 0).num("iEnd", 0).rc;
    }
    case DLG_LISTBOX: {
      auto *r = static_cast<const dlg_ctl_listbox *>(def->def);
      if (int rc = control_begin(page, r, "d_listbox", &s)) return rc;
      s.str("label", r->label).str("error", r->error).str("default", r->default_);
      s.num("nomemory", r->nomemory).num("multiselect", r->multiselect);
      // Called in mid-chain: the sets before it are checked inside list_members, which returns
      // early if one of them failed.
      if (int rc = list_members(s, dialog, r->contents, r->values)) return rc;
      s.str("altvalue", r->option).str("tooltip", r->tooltip).str("ondblclick", r->ondblclick);
      selchange(s, r->onselchange, r->onselchangelist);
      return s.rc;
    }
    case DLG_COMBOBOX: {
      auto *r = static_cast<const dlg_ctl_combobox *>(def->def);
      if (int rc = control_begin(page, r, "d_combobox", &s)) return rc;
      s.str("label", r->label).str("error", r->error).str("default", r->default_);
      s.num("nomemory", r->nomemory).str("altvalue", r->option).str("tooltip", r->tooltip);
      if (int rc = list_members(s, dialog, r->contents, r->values)) return rc;
      // The record's append is stored as appendtxt, so a search for the member by the field's name
      // will not find it.
      s.num("dropdown", r->dropdown)
          .num("dropdownlist", r->dropdownlist)
          .num("appendtxt", r->append);
      selchange(s, r->onselchange, r->onselchangelist);
      return s.num("iStart", 0).num("iEnd", 0).rc;
    }
    case DLG_COLOR: {
      auto *r = static_cast<const dlg_ctl_color *>(def->def);
      if (int rc = control_begin(page, r, "d_color", &s)) return rc;
      s.str("default", r->default_).num("nomemory", r->nomemory).str("altvalue", r->option);
      return s.str("tooltip", r->tooltip)
          .str("label", r->label)
          .str("error", r->error)
          .str("onchange", r->onchange)
          .rc;
    }
    case DLG_VARLIST: {
      auto *r = static_cast<const dlg_ctl_varlist *>(def->def);
      if (int rc = control_begin(page, r, "d_varlist", &s)) return rc;
      s.str("label", r->label).str("error", r->error).str("default", r->default_);
      s.num("nomemory", r->nomemory).str("altvalue", r->option).str("tooltip", r->tooltip);
      // When varname is nonzero, allowcat is not written at all and the object keeps the value it
      // had.
      if (!r->varname) s.num("allowcat", r->allowcat);
      s.num("allowts", r->allowts).num("varname", r->varname);
      return s.num("iStart", 0).num("iEnd", 0).rc;
    }
    case DLG_SPINNER: {
      auto *r = static_cast<const dlg_ctl_spinner *>(def->def);
      if (int rc = control_begin(page, r, "d_spinner", &s)) return rc;
      s.str("label", r->label).str("error", r->error);
      // Without a default in the file, the text becomes the word literal followed by min, so a
      // spinner gets a starting value. The temporary string lives until the end of this statement,
      // long enough for the call that reads it.
      s.str("default",
            r->default_[0] ? r->default_ : ("literal " + std::to_string(r->min)).c_str());
      s.num("nomemory", r->nomemory).str("altvalue", r->option).str("tooltip", r->tooltip);
      s.str("onchange", r->onchange);
      // A max below min is raised to min, so min 10 with max 3 stores 10 for both and the range is
      // never reversed.
      return s.num("max", r->max < r->min ? r->min : r->max).num("min", r->min).rc;
    }
    case DLG_BROWSE: {
      auto *r = static_cast<const dlg_ctl_browse *>(def->def);
      if (int rc = control_begin(page, r, "d_browse", &s)) return rc;
      s.str("label", r->label).str("error", r->error).str("default", r->default_);
      s.num("nomemory", r->nomemory).str("altvalue", r->option).str("tooltip", r->tooltip);
      s.str("onchange", r->onchange).num("buttonwidth", r->buttonwidth);
      s.str("dialogtitle", r->dialogtitle).num("iStart", 0).num("iEnd", 0);
      return s.num("save", r->save)
          .str("filter", r->filter)
          .str("defext", r->defext)
          .num("multiselect", r->multiselect)
          .rc;
    }
    case DLG_EXP: {
      auto *r = static_cast<const dlg_ctl_exp *>(def->def);
      if (int rc = control_begin(page, r, "d_exp", &s)) return rc;
      s.str("label", r->label).str("error", r->error).str("default", r->default_);
      s.num("nomemory", r->nomemory).str("altvalue", r->option).str("tooltip", r->tooltip);
      s.str("onchange", r->onchange).num("buttonwidth", r->buttonwidth);
      return s.str("dialogtitle", r->dialogtitle).num("iStart", 0).num("iEnd", 0).rc;
    }
    // An unknown kind is refused before control_begin, so no member has been created for it.
    default: return 9999;
  }
}

// Creates the page object in the dialog, then its controls one at a time. An error ends the page
// at once and what was made before it stays.
int make_page(const dlg_page *page, cls_key dialog) {
  cls_key pk;
  if (int rc = dlg_make_member(dialog, page->name, "d_dialog", &pk)) return rc;
  setter s{pk};
  // The link back to the dialog, a key held as a 4-byte blob. ctrlinfo_resolve reads it to get
  // from a page to its dialog when the windows do not lead there.
  if (s.rc = dlg_set_id(pk, "_dlg_resource", dialog); s.rc) return s.rc;
  if (const char *rsrc = cls_member_string(dialog, "_dlg_rsrcname")) s.str("_dlg_rsrcname", rsrc);
  s.str("label", page->title).str("tabtitle", page->tabtitle);
  if (s.num("_dlg_numcontrols", page->ncontrols).rc) return s.rc;
  // Each control is complete before its postnew runs, and controls further down the table may not
  // exist yet at that point. The result of postnew is ignored, so a failure there does not stop
  // the build.
  for (int32_t i = 0; i < page->ncontrols; ++i) {
    if (int rc = make_control(pk, dialog, page->controls[i])) return rc;
    // Relies on each control record starting with its name as an in-place character array. Putting
    // another field first, or making the name a pointer, would break this lookup without a compile
    // error.
    const char *name = static_cast<const char *>(page->controls[i]->def);  // records begin so
    const cls_key ck = cls_member_key(pk, name);
    // The member key is followed to the control object so that postnew runs on the control itself.
    cls_key obj = ck;
    (void)cls_deref(&obj, nullptr, nullptr, nullptr);
    (void)cls_run_member("postnew", obj);
  }
  return 0;
}

// One block's lines as an array member; 110 when the name is taken by
// another member of this build.  A dialog object rebuilt under its name
// (shown again after it was closed, or shown after `_dialog create`) still
// holds the arrays of its earlier build: each is emptied once and filled
// again from the file, so that a block never adds to its old lines.
int make_block_array(cls_key dialog, const char *name, char *const *lines, int32_t n,
                     std::set<std::string> *stale) {
  // The name may already exist in the dialog. A key to an array left by the earlier build is
  // reused; otherwise a new array is added.
  cls_key a = cls_member_key(dialog, name);
  if (a) {
    (void)cls_deref(&a, nullptr, nullptr, nullptr);
    // erase returns 1 the first time a name is used and 0 after that. If a script and a list share
    // a name, the first takes over the old array and the second gets 110. A name now held by a
    // page or button is not in the set and gets 110 too.
    if (!stale->erase(name) || cls_typeof(a) != CLS_ARRAY) return 110;
    // Without this, refilling a five-line array with three lines would leave the last two old
    // lines in place.
    if (int rc = cls_array_clear(a)) return err_report(rc);
  } else {
    // The call hands back no key, so the new member is looked up and followed to the array before
    // it is filled.
    if (int rc = cls_setmember_array(dialog, name)) return rc;
    a = cls_member_key(dialog, name);
    (void)cls_deref(&a, nullptr, nullptr, nullptr);
  }
  // A null line is stored as an empty string rather than skipped, so array index i stays in step
  // with line i of the block.
  for (int32_t i = 0; i < n; ++i)
    if (int rc = cls_array_set_string(a, i, lines[i] ? lines[i] : "")) return err_report(rc);
  return 0;
}

// Makes the button object in the dialog, then records its name in tabmember. The name is written
// last, so a button whose members could not be set is not recorded.
int make_button(cls_key dialog, const dlg_button &b, const char *tabmember) {
  cls_key bk;
  if (int rc = dlg_make_member(dialog, b.name, "d_rsrcbtn", &bk)) return rc;
  setter s{bk};
  if (s.str("label", b.label).str("uaction", b.uaction).str("target", b.target).rc) return s.rc;
  return dlg_set_str(dialog, tabmember, b.name);
}

// Reports the limit in a box or as an error line, depending on where the request came from. Both
// ways return 1000.
int refuse_too_many(bool from_gui) {
  if (from_gui) {
    (void)stopbox(0, "Too many dialogs are already up.",
                  "Close one or more before opening new ones.",
                  "See help maxdb for more information.\n");
  } else {
    // out_class is shared output state. It is put back after the message, or later output would
    // still go out as errors.
    const unsigned char cls = out_class;
    out_class = OUT_ERROR;
    (void)out_qtag("too many dialogs; see help {help maxdb}.\n");
    out_class = cls;
  }
  return 1000;
}

}  // namespace

// Runs in a fixed order: limit and name checks, the dialog object, its own members, buttons,
// pages, then block arrays. Returns 0 or the first error code, without removing what was built so
// far. For a child dialog it also changes res, and it does not release res.
int dlg_instantiate(dlg_resource *res, bool from_gui, const char *message) {
  const char *name = res->instance;
  // A name already in the table is let through whatever the count. With maxdb at 50 and 50 dialogs
  // open, a new name is refused but a listed one may go on.
  if (!dlgtab_contains(name) && dlgtab_count_open() >= maxdb) return refuse_too_many(from_gui);
  // An object of that name that is no dialog stays as it is.
  if (cls_key k = cls_find_key(name)) {
    // The name may hold a key to an object; it is followed so that the checks judge the object
    // itself. They come before cls_find_or_new and the first set, so a foreign object is not
    // altered.
    if (cls_typeof(k) == CLS_KEY) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    if (cls_typeof(k) != CLS_INSTANCE) return err_report(4018);
    if (!cls_isa(k, "d_resource")) return err_report(4015);
  }
  // Has to be read before cls_find_or_new, after which the name exists in either case.
  const bool rebuilt = cls_find_key(name) != CLS_NULL;
  cls_key dk;
  if (int rc = cls_find_or_new(&dk, name, "d_resource", false)) return rc;
  (void)cls_deref(&dk, nullptr, nullptr, nullptr);
  // The mere presence of _dlg_hwnd marks a dialog that is on the screen; its value is not read.
  // Returning here, before the first set, leaves the open dialog unchanged, and the caller sees
  // success.
  if (cls_member_key(dk, "_dlg_hwnd")) {
    dlg_debug_msg(
        (std::string("Dialog ") + name + " is already on the screen; no action taken").c_str());
    return 0;
  }
  // The block arrays an earlier build of this object left, by name.
  std::set<std::string> stale;
  if (rebuilt) {
    // Collects names from the new resource whose member is an array now, before this build adds
    // its own. A member of another type is left out, so make_block_array later reports it as
    // taken. Old arrays that the new resource does not name are not touched.
    auto note = [&](const char *block) {
      cls_key a = cls_member_key(dk, block);
      if (a) (void)cls_deref(&a, nullptr, nullptr, nullptr);
      if (a && cls_typeof(a) == CLS_ARRAY) stale.insert(block);
    };
    for (int32_t i = 0; i < res->nscripts; ++i) note(res->scripts[i]->name);
    for (int32_t i = 0; i < res->nlists; ++i) note(res->lists[i]->name);
    for (int32_t i = 0; i < res->nprograms; ++i) note(res->programs[i]->name);
  }
  setter s{dk};
  s.num("_dlg_dialog_cmd_call", from_gui ? 0 : 1)
      .num("_dlg_asynchronous", res->synchronous_only ? 0 : 1);
  s.num("_dlg_modal", res->modal ? 1 : 0);
  // Must come before the button table below, which copies the has flags and refers to these button
  // records. For a child, ok and submit are pointed at _parent, and submit and copy are dropped
  // unless the resource keeps them.
  if (res->is_child) {
    s.num("_dlg_isChild", 1);
    txt_lcopy(res->ok.target, "_parent", sizeof res->ok.target);
    txt_lcopy(res->submit.target, "_parent", sizeof res->submit.target);
    if (!res->keep_submit) res->has_submit = 0;
    if (!res->keep_copy) res->has_copy = 0;
  } else {
    s.num("_dlg_isChild", 0);
  }
  // Needed before the pages are made, since make_page copies _dlg_rsrcname from the dialog and
  // control_begin copies it from the page.
  s.str("_dlg_rsrcname", res->instance).str("_dlg_rsrcfname", res->name);
  if (s.num("_dlg_version", res->version).rc) return s.rc;
  // A rebuilt dialog reuses its message object. When message is null the value is not set, so an
  // earlier text stays.
  cls_key msg = cls_member_key(dk, "__MESSAGE");
  if (!msg) {
    if (int rc = cls_setmember_object(dk, "__MESSAGE", "d_pstring", &msg)) return rc;
  }
  (void)cls_deref(&msg, nullptr, nullptr, nullptr);
  if (int rc = dlg_set_str(msg, "_parent", name)) return rc;
  if (message) {
    if (int rc = dlg_set_str(msg, "value", message)) return rc;
  }
  // Pairs each button with its flag and with the dialog member that receives its name. The entries
  // hold references into res, so the records must stay alive during the loop.
  const struct {
    unsigned char has;
    const dlg_button &b;
    const char *member;
  } buttons[] = {{res->has_ok, res->ok, "_dlg_btnok"},
                 {res->has_cancel, res->cancel, "_dlg_btncancel"},
                 {res->has_submit, res->submit, "_dlg_btnsubmit"},
                 {res->has_reset, res->reset, "_dlg_btnreset"},
                 {res->has_help, res->help, "_dlg_btnhelp"},
                 {res->has_copy, res->copy, "_dlg_btncopy"}};
  for (const auto &b : buttons)
    if (b.has)
      if (int rc = make_button(dk, b.b, b.member)) return rc;
  if (s.pos(res->position).rc) return s.rc;
  // Pages come before block arrays, so in a first build postnew runs while the scripts, lists and
  // programs are not yet members of the dialog. A block named like a page then fails with 110.
  for (int32_t i = 0; i < res->npages; ++i)
    if (int rc = make_page(res->pages[i], dk)) return rc;
  for (int32_t i = 0; i < res->nscripts; ++i)
    if (int rc = make_block_array(dk, res->scripts[i]->name, res->scripts[i]->lines,
                                  res->scripts[i]->nlines, &stale))
      return rc;
  for (int32_t i = 0; i < res->nlists; ++i)
    if (int rc = make_block_array(dk, res->lists[i]->name, res->lists[i]->items,
                                  res->lists[i]->nitems, &stale))
      return rc;
  for (int32_t i = 0; i < res->nprograms; ++i)
    if (int rc = make_block_array(dk, res->programs[i]->name, res->programs[i]->lines,
                                  res->programs[i]->nlines, &stale))
      return rc;
  return 0;
}

// ---- releasing the parsed resource ----------------------------------------------

// Frees the texts of a line table.
static void free_lines(char **lines, int32_t n) {
  // Frees the texts and nulls their slots; the table that holds the pointers is left to its owner.
  for (int32_t i = 0; i < n; ++i) {
    if (lines[i]) mem_free(lines[i]);
    lines[i] = nullptr;
  }
}

// Every record up to and including the slot past count, which holds the
// block still open when reading stopped; the slots are emptied, last first.
template <class T, int N, class F>
static void free_table(T *(&table)[N], int32_t *count, F free_body) {
  // With a count of 2 the slots 2, 1 and 0 are visited. When the table is full there is no slot
  // past the count, so the index is held at N - 1 to stay inside it.
  const int32_t last = *count < N ? *count : N - 1;
  for (int32_t i = last; i >= 0; --i) {
    if (!table[i]) continue;
    // The contents go first, because the record holds the pointers to them.
    free_body(table[i]);
    mem_free(table[i]);
    table[i] = nullptr;
  }
  *count = 0;
}

// Frees what res points to and resets its counts, but not res itself. Pointers are nulled as they
// are freed, so a second call finds nothing more to free.
void dlg_free_resource(dlg_resource *res) {
  res->name[0] = 0;
  res->instance[0] = 0;
  res->state = DLG_ST_VERSION;
  free_table(res->pages, &res->npages, [](dlg_page *p) {
    for (int32_t i = 0; i < p->ncontrols; ++i) {
      // A control entry may lack its record, so def is tested; the entry itself must exist for
      // each index below ncontrols.
      if (p->controls[i]->def) mem_free(p->controls[i]->def);
      mem_free(p->controls[i]);
      p->controls[i] = nullptr;
    }
    p->ncontrols = 0;
  });
  free_table(res->scripts, &res->nscripts, [](dlg_script *s) { free_lines(s->lines, s->nlines); });
  free_table(res->lists, &res->nlists, [](dlg_list *l) { free_lines(l->items, l->nitems); });
  free_table(res->programs, &res->nprograms,
             [](dlg_program *p) { free_lines(p->lines, p->nlines); });
  if (res->linebuf) {
    mem_free(res->linebuf);
    res->linebuf = nullptr;
  }
}
