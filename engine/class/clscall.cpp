// Member programs of class objects: the program of a name is looked for in
// the object's class and then, depth first, in its superclasses, and run
// as a stored program owned by the class where it was found, with the
// object as the current context.  The owner context of the program store
// (prog_owner) is the current class name.
#include "engine/class/clscall.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialog/dlgclass.h"
#include "engine/class/clscmd.h"
#include "engine/class/clsitem.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstyle.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/programs.h"
#include "engine/interp/sources.h"
#include "engine/interp/trace.h"
#include "engine/session/settings.h"

cls_member_fn cls_member_hook = nullptr;
bool cls_value_mode = false;

namespace {

// A hierarchy deeper than this is refused: the search follows it by
// recursion and may load class files on the way.
constexpr int SEARCH_DEPTH_MAX = 200;

int find_from(prog_record **found, cls_handler *handler, const char *program,
              cls_key classtype, bool skipself, int depth) {
  if (depth > SEARCH_DEPTH_MAX) return err_report(4000);
  cls_classtype ct;
  if (!cls_classtype_read(classtype, &ct)) return 0;
  char name[CLS_NAME_MAX + 1];
  cls_item_name(cls_item_of(classtype), name);
  if (!skipself) {
    if ((*handler = cls_builtin_class_table(program, name))) {
      snprintf(prog_owner, sizeof prog_owner, "%s", name);
      return 0;
    }
    bool exists = false;
    prog_record *p = prog_find_visible(program, name, &exists);
    // A class whose programs are gone has its file run again, but not a
    // class being released (its prototype's destructor is looked for) nor
    // one whose body is being read (its programs come after it).
    if (!p && !exists && !cls_item_marked(classtype) && !cls_class_being_defined(classtype) &&
        cls_load_class(name) == 0)
      p = prog_find_visible(program, name, &exists);
    if (p) {
      *found = p;
      snprintf(prog_owner, sizeof prog_owner, "%s", name);
      return 0;
    }
  }
  for (int32_t j = 0; j < ct.nsuper && !*found && !*handler; ++j) {
    const cls_key super = *cls_array_slot(ct.superarr, j);
    if (int rc = find_from(found, handler, program, super, false, depth + 1)) return rc;
    (void)cls_classtype_read(classtype, &ct);  // a load may have changed it
  }
  return 0;
}

}  // namespace

bool cls_super_prefix(const char *text, const char **name, char *classname) {
  classname[0] = '\0';
  *name = text;
  if (strncmp(text, "Super", 5) != 0) return false;
  if (text[5] == '.') {
    const char *p = text + 6;
    while (*p == ' ') ++p;
    *name = p;
    return true;
  }
  if (text[5] != '(') return false;
  const char *p = text + 6;
  while (*p == ' ') ++p;
  const char *close = strchr(p, ')');
  if (!close) return false;
  const char *e = close;
  while (e > p && e[-1] == ' ') --e;
  const size_t n = std::min<size_t>((size_t)(e - p), CLS_NAME_MAX);
  memcpy(classname, p, n);
  classname[n] = '\0';
  *name = close[1] ? close + 2 : close + 1;
  return true;
}

int cls_find_member_program(prog_record **found, cls_handler *handler, const char *program,
                            cls_key classtype, bool skipself) {
  *found = nullptr;
  *handler = nullptr;
  return find_from(found, handler, program, classtype, skipself, 0);
}

// The graph classes grid, null and style answer through their own table,
// the dialog system's classes through its resolver table.
cls_handler cls_builtin_class_table(const char *program, const char *classname) {
  if (cls_handler h = cls_graph_class_table(classname, program)) return h;
  return dlg_method_table(classname, program);
}

int cls_run_member(const char *name, cls_key obj) {
  if (cls_member_hook) return cls_member_hook(name, obj);
  const char *program;
  char start_name[CLS_NAME_MAX + 1];
  const bool prefixed = cls_super_prefix(name, &program, start_name);
  const bool skipself = prefixed && name[5] == '.';
  if (skipself) snprintf(start_name, sizeof start_name, "%s", prog_owner);
  cls_key start = CLS_NULL;
  if (prefixed && start_name[0]) {
    int type = CLS_CLASSTYPE;
    if (!cls_find_name(start_name, &type, nullptr, &start))
      return err_paragraph(start_name, 4013, true);
  }
  const cls_context_state saved_ctx = cls_ctx;
  if (int rc = cls_set_context(obj)) return rc;
  if (!start) start = cls_ctx.classtype;
  char saved_owner[sizeof prog_owner];
  memcpy(saved_owner, prog_owner, sizeof prog_owner);
  // The program found gets the called class as its owner; the profiler
  // charges the time so far to the caller's.
  if (profiling) snprintf(profile_class, sizeof profile_class, "%s", saved_owner);
  const bool value_mode = cls_value_mode;
  prog_record *found = nullptr;
  cls_handler handler = nullptr;
  int rc = cls_find_member_program(&found, &handler, program, start, skipself);
  if (!rc) {
    cls_key line = CLS_NULL;
    if (!found && !handler) {
      rc = -1;
    } else if (value_mode && cmd_line && (rc = cls_save_text(cmd_line, &line))) {
      rc = err_report(rc);
    } else {
      if (handler) {
        rc = handler();
      } else {
        cmd_set_word(program);
        prog_found = found;
        rc = run_source(SRC_PROGRAM, true);
      }
      if (value_mode && cmd_line) cls_restore_text(cmd_line, (size_t)line_bufsize, line);
    }
  }
  profile_class[0] = '\0';
  memcpy(prog_owner, saved_owner, sizeof prog_owner);
  cls_ctx = saved_ctx;
  return rc;
}

int cls_run_member_saved(const char *name, cls_key obj) {
  cls_line_state saved;
  if (int rc = cls_line_save(&saved, false)) return err_report(rc);
  const int rc = cls_run_member(name, obj);
  cls_line_restore(&saved);
  return rc;
}

int cls_store_class_program(const char *classname) {
  char saved_owner[sizeof prog_owner];
  memcpy(saved_owner, prog_owner, sizeof prog_owner);
  const unsigned char saved_flag = prog_class_context;
  prog_owner[0] = '\0';
  prog_class_context = 1;
  char line[CLS_NAME_MAX + 16];
  snprintf(line, sizeof line, "_a_cls_msg %s", classname);
  const int rc = prog_store(classname, 0, 0, false, nullptr, line);
  memcpy(prog_owner, saved_owner, sizeof prog_owner);
  prog_class_context = saved_flag;
  return rc;
}
