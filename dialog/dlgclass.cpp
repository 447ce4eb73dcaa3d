// The dialog system's registry of built-in classes.  A class type is made
// the first time the class system asks for its name: its own prototype
// members, then its superclasses (made in turn by the same registry), then
// the stored program named after it.  The method resolvers of each class
// answer the member programs that the class's handlers implement.
#include "dialog/dlgclass.h"

#include <cstring>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/objects/dlgprops.h"
#include "dialog/runtime/dlgchild.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsobject.h"
#include "engine/core/errors.h"
#include "engine/core/cells.h"

namespace {

// Checkbox and spinner start their value at missing, whereas radio, d_boolean and d_double start
// it at 0.
constexpr double MISSING = sys_missing;

// In the order in which names are tested.
const dlg_class_row ROWS[] = {
    {"d_browse", {{"value", 0, ""}}, {"d_control"}},
    {"d_button", {}, {"d_control"}},
    {"d_checkbox", {{"value", MISSING, nullptr}}, {"d_control"}},
    {"d_color", {{"value", 0, ""}}, {"d_control"}},
    {"d_combobox", {{"value", 0, ""}}, {"d_control"}},
    {"d_edit", {{"value", 0, ""}}, {"d_control"}},
    {"d_exp", {{"value", 0, ""}}, {"d_control"}},
    {"d_frame", {}, {"d_control"}},
    {"d_groupbox", {}, {"d_control"}},
    {"d_listbox", {{"value", 0, ""}}, {"d_control"}},
    {"d_radio", {{"value", 0, nullptr}}, {"d_control"}},
    {"d_spinner", {{"value", MISSING, nullptr}}, {"d_control"}},
    {"d_text", {}, {"d_control"}},
    {"d_textbox", {}, {"d_control"}},
    {"d_varlist", {{"value", 0, ""}}, {"d_control"}},
    {"d_property", {}, {}},
    {"d_persistent", {}, {}},
    {"d_boolean", {{"value", 0, nullptr}}, {"d_property"}},
    {"d_pboolean", {}, {"d_persistent", "d_boolean"}},
    {"d_double", {{"value", 0, nullptr}}, {"d_property"}},
    {"d_pdouble", {}, {"d_persistent", "d_double"}},
    {"d_string", {{"value", 0, ""}}, {"d_property"}},
    {"d_pstring", {}, {"d_persistent", "d_string"}},
    {"d_control", {{"disabled", 0, nullptr}, {"hidden", 0, nullptr}}, {}},
    {"d_child", {{"_dlg_rsrcname", 0, ""}}, {}},
    {"d_child_cnt", {{"value", 0, nullptr}}, {"d_child"}},
    {"d_parent", {{"_dlg_rsrcname", 0, ""}}, {"d_persistent"}},
    {"d_dialog", {}, {}},
    {"d_position", {{"xloc", 0, nullptr}, {"yloc", 0, nullptr}}, {"d_persistent"}},
    {"d_rsrcbtn", {}, {}},
    {"d_resource", {}, {}},
};

// Last step of both proto_add functions: declares an already created value as a member of
// classtype. The key of the new entry is not needed afterwards.
int bind_member(cls_key classtype, const char *member, cls_key value) {
  // A null key means that no value was created, so there is nothing to bind.
  if (!value) return 909;
  cls_key entry;
  return cls_declare_member(&entry, classtype, value, member, false);
}

// Stops at the first failure and leaves what was already added in place; dlg_class_create then
// releases the whole type.
int build(cls_key classtype, const dlg_class_row &row) {
  for (const dlg_proto_member &m : row.members) {
    // Slots a row does not fill are null by aggregate initialization, so the first null name ends
    // the list. A row such as d_frame goes straight on to its superclass.
    if (!m.name) break;
    // The test is for a null text, not an empty one: d_edit with "" gets an empty string member,
    // d_radio with nullptr gets a double of 0.
    const int rc = m.text ? proto_add_string(classtype, m.name, m.text)
                          : proto_add_double(classtype, m.name, m.x);
    if (rc) return rc;
  }
  // The order in the row is the order of inheritance: d_pboolean takes d_persistent first and
  // d_boolean second.
  for (const char *super : row.supers) {
    if (!super) break;
    if (int rc = proto_inherit(classtype, super)) return rc;
  }
  return 0;
}

// ---- method resolvers ---------------------------------------------------------

int nothing() { return 0; }

// Classes whose only programs are new and destructor, both doing nothing.
cls_handler resolve_plain(const char *program) {
  // Returns the function itself, not its result: a non-null handler that does nothing differs from
  // null, which says the class has no such program.
  if (!strcmp(program, "new") || !strcmp(program, "destructor")) return nothing;
  return nullptr;
}

// One resolver may serve several classes. A null ends a shorter list of names, while a row with
// all five slots used ends with the array.
struct resolver_row {
  const char *names[5];
  cls_handler (*resolve)(const char *program);
};

// Each of the 31 classes in ROWS appears here once. A class added to ROWS alone would be created,
// but dlg_method_table would return null for all its programs.
const resolver_row RESOLVERS[] = {
    {{"d_button"}, button_resolve},
    {{"d_browse"}, browse_resolve},
    {{"d_checkbox"}, checkbox_resolve},
    {{"d_color"}, color_resolve},
    {{"d_combobox"}, combobox_resolve},
    {{"d_control"}, ctl_resolve},
    {{"d_edit"}, edit_resolve},
    {{"d_exp"}, exp_resolve},
    {{"d_frame"}, frame_resolve},
    {{"d_groupbox"}, groupbox_resolve},
    {{"d_listbox"}, listbox_resolve},
    {{"d_radio"}, radio_resolve},
    {{"d_spinner"}, spinner_resolve},
    {{"d_text"}, text_resolve},
    {{"d_varlist"}, varlist_resolve},
    {{"d_dialog", "d_resource"}, dlg_class_method},
    {{"d_string", "d_pstring"}, prop_resolve_string},
    {{"d_boolean", "d_pboolean"}, prop_resolve_boolean},
    {{"d_double", "d_pdouble"}, prop_resolve_double},
    {{"d_child"}, child_resolve},
    {{"d_parent"}, prop_resolve_parent},
    {{"d_textbox"}, textbox_resolve},
    {{"d_rsrcbtn", "d_position", "d_child_cnt", "d_property", "d_persistent"}, resolve_plain},
};

}  // namespace

int proto_add_double(cls_key classtype, const char *member, double x) {
  cls_key v;
  if (int rc = cls_new_double(&v, nullptr, x)) return rc;
  return bind_member(classtype, member, v);
}

int proto_add_string(cls_key classtype, const char *member, const char *text) {
  cls_key v;
  if (int rc = cls_new_string(&v, nullptr, text)) return rc;
  return bind_member(classtype, member, v);
}

// The superclass must be available before it can be inherited. Whether it was found is judged by
// its key, not by the return code of the search.
int proto_inherit(cls_key classtype, const char *super) {
  cls_key sk;
  (void)cls_find_class(&sk, super);
  if (!sk) return err_paragraph(super, 4018, false);
  return cls_inherit(classtype, sk);
}

// Zero is never returned, because dlg_builtin_class uses it for a name that is not in ROWS.
int dlg_class_create(const dlg_class_row &row) {
  int type = CLS_CLASSTYPE;
  cls_key ct;
  if (cls_find_name(row.name, &type, nullptr, &ct)) {
    // The existing type keeps its members and superclasses; only its program is stored again. A
    // result of 0 from that becomes -1.
    const int rc = cls_store_class_program(row.name);
    return rc ? rc : -1;
  }
  // Built-in classes are top-level whatever declaration asked for them.
  const int32_t depth = cls_state.member_depth;
  cls_state.member_depth = 0;
  int rc = cls_new_classtype(&ct, row.name);
  // The depth is restored before rc is looked at, so that a failed creation also leaves the
  // caller's depth as it was.
  cls_state.member_depth = depth;
  if (rc) return rc;
  // A class that could not be built whole is taken out again.
  if ((rc = build(ct, row)) > 0 || (rc = cls_store_class_program(row.name))) {
    (void)cls_release_top(ct);
    return rc;
  }
  return -1;
}

int dlg_builtin_class(const char *name) {
  // Names not starting with "d" are turned away before the table is searched; a null name counts
  // as not built in.
  if (!name || name[0] != 'd') return 0;
  for (const dlg_class_row &row : ROWS)
    if (!strcmp(name, row.name)) return dlg_class_create(row);
  return 0;
}

// Finds the row that lists classname and passes on its resolver's answer, which may itself be
// null. The classname must not be null, since its first character is read at once; an empty one
// gives null.
cls_handler dlg_method_table(const char *classname, const char *program) {
  if (classname[0] != 'd') return nullptr;
  for (const resolver_row &r : RESOLVERS)
    for (const char *n : r.names) {
      if (!n) break;
      if (!strcmp(n, classname)) return r.resolve(program);
    }
  return nullptr;
}
