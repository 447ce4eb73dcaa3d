// Held estimation results.  A hold moves the objects of the results in
// force to object types of the slot (or copies them there), so holding and
// restoring copy nothing unless asked; the sample marker "(e)" is renamed
// to a visible byte variable while held.
#include "engine/matrix/estholds.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/sortlist.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "w/console.h"

int32_t auto_restore = 0;
bool tmp_hold = false;

namespace {

HeldSlot slots[EST_HOLD_SLOTS];

// The object types of the results in force and the first of the 301 types
// that hold them in slots 0 to 300.  For the rows marked se only the
// objects whose names begin "S_E_" belong to the results.  The posted
// objects and the S_E_ globals share the last range; on restore that range
// goes back to the posted type and the S_E_ items among it on to globals.
struct Range {
  int in_force, base;
  bool se_only;
};
constexpr Range RANGES[] = {
    {RES_ENUM, 50, false},           {RES_ESTR, 351, false},
    {RES_EMAT, 652, false},          {RES_EROWS, 953, false},
    {RES_ECOLS, 1254, false},        {MAT_USER_COLTYPE, 1555, true},
    {MAT_USER_ROWTYPE, 1856, true},  {MAT_USER_TYPE, 2157, true},
    {SCALAR_OBJTYPE, 2458, true},    {EST_STRIPE_OBJTYPE, 2759, false},
    {EST_POSTED_OBJTYPE, 3060, false}, {MACRO_GLOBAL_TYPE, 3060, true},
};
constexpr int NRANGES_DISTINCT = 11;  // the last two share their types

bool is_se(const char *name) { return name[0] == 'S' && name[1] == '_' && name[2] == 'E' && name[3] == '_'; }

// is_se on a stored name, read as one word: the name field is 33 bytes,
// zero past the name, so its first four bytes are always there.
inline bool stored_is_se(const NamedObject *o) {
  uint32_t w, se;
  memcpy(&w, o->name, sizeof w);
  memcpy(&se, "S_E_", sizeof se);
  return w == se;
}

const char *marker_label(bool from_store) {
  return from_store ? "esample() from estimates store" : "esample() from _estimates hold";
}

// The texts as one line in the error class; returns rc.
int error_line(std::initializer_list<const char *> pieces, int rc) {
  out_line_in(OUT_ERROR, pieces);
  return rc;
}

// The used slot of that hold name, -1 when none.
int slot_named(const char *name) {
  for (int s = 0; s < EST_HOLD_SLOTS; ++s)
    if (slots[s].kind != 0 && strcmp(slots[s].name, name) == 0) return s;
  return -1;
}

// Standard parse of the rest of the line: no variable list, if or in.
int parse_options_only() {
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  return cmd_parse();
}

// Drops variable v from the dataset, its characteristics and label first.
void drop_variable(int v) {
  char_drop_owner(var_table.names[v - 1]);
  (void)varlab_set(v, "");
  var_table.vl_numbers[0] = v;
  var_table.vl_pairs[0][0] = 0;
  var_table.vl_pairs[0][1] = v;
  var_table.vl_count = 1;
  (void)vars_keep_drop(false);
  if (cmd_state.nvars_visible > var_table.count) cmd_state.nvars_visible = var_table.count;
}

// Copies the objects of the results into the types of slot s.
bool copy_objects(int s) {
  char name[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (const Range &r : RANGES) {
    for (void *o = obj_iterate(nullptr, name, r.in_force, &attr); o;
         o = obj_iterate(o, name, r.in_force, &attr)) {
      if (r.se_only && !is_se(name)) continue;
      if (!obj_copy(name, r.base + s, name, r.in_force, false)) return false;
    }
  }
  return true;
}

void move_objects(int s) {
  for (const Range &r : RANGES) {
    if (r.se_only) est_retype_se(r.in_force, r.base + s);
    else obj_movetype(r.in_force, r.base + s);
  }
}

int hold() {
  const char *tok = tok_next(tok_chars_std);
  if (!tok[0]) return err_report(198);
  if (int rc = name_check(tok, true)) return rc;
  char name[OBJ_NAME_MAX + 1];
  snprintf(name, sizeof name, "%s", tok);
  if (slot_named(name) >= 0) return err_name(3, name);
  if (int rc = parse_options_only()) return rc;
  const bool copy = opt_find("copy", 1, false) != 0;
  const bool restore = opt_find("restore", 1, false) != 0;
  const bool nullok = opt_find("nullok", 1, false) != 0;
  const bool from_store = opt_find("estimates", 9, false) != 0;
  const bool system = opt_find("estsystem", 9, false) != 0;
  char varname[OBJ_NAME_MAX + 2] = {};
  if (!opt_string("varname", 3, varname, sizeof varname, 1)) return 9701;
  if (int rc = opt_finish()) return rc;
  if (!varname[0]) snprintf(varname, sizeof varname, "%s", name);
  if (name_check(varname, true)) return 198;
  if (var_index(varname)) return err_name(3, varname);
  if (est_kind == 0 && !nullok) return err_report(301);
  if (restore && auto_restore)
    return error_line({"already exist held estimates for automatic restore"}, 621);

  int s = -1;
  if (system && slots[EST_HOLD_SYSTEM_SLOT].kind == 0) s = EST_HOLD_SYSTEM_SLOT;
  for (int i = 0; s < 0 && i < EST_HOLD_SYSTEM_SLOT; ++i)
    if (slots[i].kind == 0) s = i;
  if (s < 0) return err_report(1000);

  HeldSlot &h = slots[s];
  h = HeldSlot{};
  h.from_store = from_store ? 1 : 0;
  snprintf(h.name, sizeof h.name, "%s", name);
  snprintf(h.varname, sizeof h.varname, "%.32s", varname);
  if (est_kind != 0) {
    if (eret_spill()) {
      h = HeldSlot{};
      return 950;
    }
    const int marker = var_index_last("(e)");
    h.kind = est_kind;
    h.tsop = est_tsop;
    if (copy) {
      if (marker) {
        const bool saved = dataset.internal_add;
        dataset.internal_add = true;
        int rc = var_add(varname, TYPE_BYTE);
        dataset.internal_add = saved;
        if (rc) {
          h = HeldSlot{};
          return rc;
        }
        const int v = var_table.count;
        for (int32_t i = 1; i <= dataset.N; ++i) data_putbyte(v, i, data_getbyte(marker, i));
        // Until the copies are made the new variable stays beyond the kept
        // ones, so that a refused copy leaves it to go with the command.
        if (varlab_set(v, marker_label(from_store)) || !copy_objects(s)) {
          if (void *lab = obj_lookup(varname, VARLAB_OBJTYPE)) obj_delete(lab);
          est_slot_drop(s);
          return 950;
        }
        h.made_var = 1;
        cmd_state.nvars_visible = var_table.count;
      } else if (!copy_objects(s)) {
        est_slot_drop(s);
        return 950;
      }
    } else {
      if (marker) {
        const int pos = sortlist_pos(marker);
        if (pos >= 0) sortlist_cut(pos);
        snprintf(var_table.names[marker - 1], VAR_NAME_SIZE, "%.32s", varname);
        dataset.vars_changed = true;
        h.made_var = 1;
        (void)varlab_set(marker, marker_label(from_store));
      }
      move_objects(s);
      est_kind = 0;
      est_tsop = 0;
    }
  } else {
    h.kind = -1;
  }
  if (restore) auto_restore = s + 1;
  if (tmp_isvarname(name, 0)) tmp_hold = true;
  return 0;
}

int unhold() {
  const char *tok = tok_next(tok_chars_std);
  if (!tok[0]) return err_report(198);
  char name[OBJ_NAME_MAX + 2];
  snprintf(name, sizeof name, "%s", tok);
  const int s = slot_named(name);
  if (s < 0) return error_line({"estimates ", name, " not found"}, 111);
  if (int rc = parse_options_only()) return rc;
  const bool cancel = opt_find("not", 3, false) != 0;
  if (int rc = opt_finish()) return rc;
  if (cancel) {
    if (auto_restore != s + 1)
      return error_line({"estimates ", name, " not preserved with restore option"}, 198);
    auto_restore = 0;
    return 0;
  }
  est_slot_restore(s);
  return 0;
}

int drop() {
  bool chosen[EST_HOLD_SLOTS] = {};
  int words = 0;
  for (const char *tok = tok_next(tok_chars_std); tok[0]; tok = tok_next(tok_chars_std)) {
    ++words;
    if (tok_is(tok, "_all")) {
      for (int s = 0; s < EST_HOLD_SLOTS; ++s) chosen[s] = chosen[s] || slots[s].kind != 0;
      continue;
    }
    const int s = slot_named(tok);
    if (s < 0) return err_report(198);
    chosen[s] = true;
  }
  if (words == 0) return err_report(198);
  for (int s = 0; s < EST_HOLD_SLOTS; ++s)
    if (chosen[s]) est_slot_drop(s);
  return 0;
}

int dir() {
  if (int rc = parse_options_only()) return rc;
  const bool store_only = opt_find("estimates", 9, false) != 0;
  if (int rc = opt_finish()) return rc;
  rret_clear();
  std::string names, varnames;
  const size_t room = (size_t)line_bufsize - 1;
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  for (int s = 0; s < EST_HOLD_SLOTS && !break_pending; ++s) {
    const HeldSlot &h = slots[s];
    if (h.kind == 0 || (store_only && !h.from_store)) continue;
    out_text(h.name);
    out_newline();
    if (names.size() + strlen(h.name) + 1 <= room) names += std::string(h.name) + " ";
    if (varnames.size() + strlen(h.varname) + 1 <= room) varnames += std::string(h.varname) + " ";
  }
  out_class = saved;
  if (break_pending) return 1;
  if (!names.empty()) names.pop_back();
  if (!varnames.empty()) varnames.pop_back();
  if (int rc = rret_setstr("names", names.c_str())) return rc;
  return rret_setstr("varnames", varnames.c_str());
}

int clear() {
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  est_dropall();
  return 0;
}

}  // namespace

void est_retype_se(int from, int to) {
  // The type list is walked directly, no name copied out.
  if (from < 0 || from >= OBJ_NTYPES) return;
  for (NamedObject *o = obj_type_head(from); o;) {
    NamedObject *next = o->tnext;
    if (stored_is_se(o)) obj_settype(obj_payload(o), to);
    o = next;
  }
}

namespace {
inline void clear_se_kind(int kind, bool retire) {
  for (NamedObject *o = obj_type_head(kind); o;) {
    NamedObject *next = o->tnext;
    if (stored_is_se(o)) retire ? obj_retire(obj_payload(o)) : obj_delete(obj_payload(o));
    o = next;
  }
}
}  // namespace

void est_clear_se(bool retire) {
  // Every estimation clears these, so the five lists are walked in one
  // call; most of them are empty.
  clear_se_kind(MACRO_GLOBAL_TYPE, retire);
  clear_se_kind(SCALAR_OBJTYPE, retire);
  clear_se_kind(MAT_USER_TYPE, retire);
  clear_se_kind(MAT_USER_COLTYPE, retire);
  clear_se_kind(MAT_USER_ROWTYPE, retire);
}

void est_slot_restore(int s) {
  if (s < 0 || s >= EST_HOLD_SLOTS || slots[s].kind == 0) return;
  HeldSlot &h = slots[s];
  (void)est_clear(true);
  if (h.kind == -1) {
    est_kind = 0;
    est_tsop = 0;
  } else {
    for (int i = 0; i < NRANGES_DISTINCT; ++i)
      obj_movetype(RANGES[i].base + s, RANGES[i].in_force);
    est_retype_se(EST_POSTED_OBJTYPE, MACRO_GLOBAL_TYPE);
    // The marker comes back only from the variable the hold made of it.
    const int v = h.made_var ? var_index(h.varname) : 0;
    if (v && var_table.types[v - 1] == TYPE_BYTE) {
      bool binary = true;
      for (int32_t i = 1; i <= dataset.N && binary; ++i) binary = data_getbyte(v, i) <= 1;
      if (binary) {
        char_drop_owner(var_table.names[v - 1]);
        (void)varlab_set(v, "");
        const int pos = sortlist_pos(v);
        if (pos >= 0) sortlist_cut(pos);
        snprintf(var_table.names[v - 1], VAR_NAME_SIZE, "%s", "(e)");
        dataset.vars_changed = true;
      }
    }
    est_kind = h.kind;
    est_tsop = h.tsop;
  }
  h = HeldSlot{};
  if (auto_restore == s + 1) auto_restore = 0;
}

void est_slot_drop(int s) {
  if (s < 0 || s >= EST_HOLD_SLOTS) return;
  HeldSlot &h = slots[s];
  if (auto_restore == s + 1) auto_restore = 0;
  if (h.kind != -1)
    for (int i = 0; i < NRANGES_DISTINCT; ++i) obj_delete_type(RANGES[i].base + s);
  if (h.kind != 0 && h.made_var) {
    if (const int v = var_index(h.varname)) drop_variable(v);
  }
  h = HeldSlot{};
}

void est_dropall() {
  for (int s = 0; s < EST_HOLD_SLOTS; ++s)
    if (slots[s].kind != 0) est_slot_drop(s);
  tmp_hold = false;
}

void est_drop_temp(int32_t mark) {
  bool left = false;
  for (int s = 0; s < EST_HOLD_SLOTS; ++s) {
    if (slots[s].kind == 0) continue;
    if (tmp_isvarname(slots[s].name, mark)) est_slot_drop(s);
    else left = left || tmp_isvarname(slots[s].name, 0);
  }
  tmp_hold = left;
}

void est_level_end(int32_t saved_auto_restore, int32_t mark) {
  if (auto_restore) est_slot_restore(auto_restore - 1);
  auto_restore = saved_auto_restore;
  if (tmp_hold) est_drop_temp(mark);
}

const char *held_name(int s) {
  return s >= 0 && s < EST_HOLD_SLOTS && slots[s].kind != 0 ? slots[s].name : "";
}

const HeldSlot *held_slot(int s) { return s >= 0 && s < EST_HOLD_SLOTS ? &slots[s] : nullptr; }

int est_hold_subcmd(const char *word, bool underscore_name) {
  if (!word[0]) return -1;
  if (match_abbrev(word, "unhold", 1)) return unhold();
  if (match_abbrev(word, "hold", 1)) return hold();
  if (match_abbrev(word, "drop", 4)) return drop();
  if (match_abbrev(word, "dir", 3)) return dir();
  if (underscore_name && match_abbrev(word, "clear", 5)) return clear();
  return -1;
}

int estholds_cmd() {
  const int rc = est_hold_subcmd(tok_next(tok_chars_std), true);
  return rc == -1 ? err_report(198) : rc;
}
