// Held r() results.  Holding and restoring move objects between kinds of
// the named-object store, so nothing is copied unless a restore keeps the
// set (option hold).
#include "engine/interp/heldreturn.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

// Puts the whole of r() aside under a name and brings it back later. A held set is one object of
// kind HELD_SET_KIND whose attribute is a slot number, and its contents are the former r()
// objects, moved to kinds made of a base plus that slot. Holding and restoring therefore change
// kinds, and dropping deletes the slot's kinds together with the set object. The flag below is
// raised when a set is held under a temporary name; return_hold_drop_temp removes such sets.
unsigned char return_hold_temp = 0;

namespace {

// Pairs of an r() kind and the base of its held kinds.
constexpr struct {
  // The bases are 10 apart, so slots 0 to 9 never overlap: slot 3 keeps strings under 3748 and
  // numbers under 3758, and slot 9 ends at 3754, just below the next base.
  int rkind, held;
} KINDS[] = {
    {RES_RSTR, HELD_STR}, {RES_RNUM, HELD_NUM}, {RES_RMAT, HELD_MAT},
    {RES_RROWS, HELD_ROWS}, {RES_RCOLS, HELD_COLS},
};

// The texts joined as one line in the error class; returns rc.
int error_line(const char *a, const char *b, const char *c, int rc) {
  // The output class is put back afterwards, so the message does not change how later output is
  // shown.
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  for (const char *t : {a, b, c}) out_text(t);
  out_newline();
  out_class = saved;
  return rc;
}

int held_error(const char *name, const char *what, int rc) {
  return error_line("_return ", name, what, rc);
}

// The slot of the held set name, -1 when there is none.
int held_slot(const char *name) {
  int32_t slot = -1;
  return obj_find(name, HELD_SET_KIND, &slot) ? slot : -1;
}

// Deletes the contents by kind and the set object by name; removing only the set object would free
// the slot number while its contents were still there.
void drop_set(const char *name, int slot) {
  for (const auto &k : KINDS) obj_delete_type(k.held + slot);
  if (void *o = obj_lookup(name, HELD_SET_KIND)) obj_delete(o);
}

// The next word must be a valid name; into name.
int read_name(char *name) {
  const char *tok = tok_next(tok_chars_std);
  // Checked before the copy, so a rejected word never reaches the caller's buffer.
  const int rc = name_check(tok, true);
  if (rc) return rc;
  strcpy(name, tok);
  return 0;
}

int nothing_after() { return tok_next(tok_chars_std)[0] ? err_report(198) : 0; }

int hold(void) {
  char name[OBJ_NAME_MAX + 1];
  int rc = read_name(name);
  if (rc) return rc;
  if ((rc = nothing_after())) return rc;
  if (held_slot(name) >= 0) return held_error(name, " already exists", 110);
  bool used[HELD_SETS] = {};
  char other[OBJ_NAME_MAX + 1];
  int32_t s;
  // The slots in use are gathered from the existing sets, and the lowest free one is taken, so a
  // dropped set's slot is used again.
  for (void *o = obj_iterate(nullptr, other, HELD_SET_KIND, &s); o;
       o = obj_iterate(o, other, HELD_SET_KIND, &s))
    if (s >= 0 && s < HELD_SETS) used[s] = true;
  int slot = 0;
  while (slot < HELD_SETS && used[slot]) ++slot;
  if (slot == HELD_SETS) return error_line("too many _returns held", "", "", 1000);
  if (!obj_create(name, HELD_SET_KIND, slot, 0)) return 950;
  if (tmp_isvarname(name, 0)) return_hold_temp = 1;
  // Must come before the objects are moved. If it fails nothing has been moved yet, and removing
  // the new set undoes the hold.
  if (rret_spill()) {
    drop_set(name, slot);
    return 950;
  }
  for (const auto &k : KINDS) obj_movetype(k.rkind, k.held + slot);
  // r() is left empty; the held objects are out of reach, as they now have the slot's kinds.
  rret_clear_all();
  return 0;
}

int restore(void) {
  char name[OBJ_NAME_MAX + 1];
  int rc = read_name(name);
  if (rc) return rc;
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  if ((rc = cmd_parse())) return rc;
  const bool keep = opt_find("hold", 1, false) != 0;
  if ((rc = opt_finish())) return rc;
  const int slot = held_slot(name);
  // The name is resolved before r() is cleared, so an unknown name leaves the current results as
  // they were.
  if (slot < 0) return held_error(name, " not found", 111);
  rret_clear();
  if (!keep) {
    // Without the hold option the objects themselves go back, and the set, now empty, is removed.
    for (const auto &k : KINDS) obj_movetype(k.held + slot, k.rkind);
    drop_set(name, slot);
  } else {
    char item[OBJ_NAME_MAX + 1];
    int32_t attr;
    for (const auto &k : KINDS) {
      for (void *o = obj_iterate(nullptr, item, k.held + slot, &attr); o;
           o = obj_iterate(o, item, k.held + slot, &attr)) {
        if (obj_copy(item, k.rkind, item, k.held + slot, false)) continue;
        // A copy failed part way, so the incomplete r() is emptied; the held set is still whole.
        rret_clear_all();
        return 950;
      }
    }
  }
  // The bookkeeping of r() is rebuilt from what is now in the store, the same way for moved and
  // copied objects.
  res_store.rcount = 0;
  res_store.rflags = 0;
  for (int kind : {RES_RNUM, RES_RSTR, RES_RMAT})
    if (res_kind_any(kind)) res_store.rflags |= RRET_OBJECTS;
  return 0;
}

int drop_cmd(void) {
  // The word is judged and copied before nothing_after reads the next one through the same
  // tokenizer.
  const char *tok = tok_next(tok_chars_std);
  char name[OBJ_NAME_MAX + 1];
  const bool all = tok_is(tok, "_all");
  if (!all) {
    const int rc = name_check(tok, true);
    if (rc) return rc;
  }
  strcpy(name, all ? "" : tok);
  if (int rc = nothing_after()) return rc;
  if (all) {
    char other[OBJ_NAME_MAX + 1];
    int32_t s;
    // Each round starts again from the first set, because drop_set deletes the object the
    // iteration would continue from.
    void *o;
    while ((o = obj_iterate(nullptr, other, HELD_SET_KIND, &s))) drop_set(other, s);
    return 0;
  }
  const int slot = held_slot(name);
  if (slot < 0) return held_error(name, " not found", 111);
  drop_set(name, slot);
  return 0;
}

int dir(void) {
  if (int rc = nothing_after()) return rc;
  char name[OBJ_NAME_MAX + 1];
  int32_t s;
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  // A pending break ends the listing early, and the command then returns 1.
  for (void *o = obj_iterate(nullptr, name, HELD_SET_KIND, &s); o && !break_pending;
       o = obj_iterate(o, name, HELD_SET_KIND, &s)) {
    out_text(name);
    out_newline();
  }
  out_class = saved;
  return break_pending ? 1 : 0;
}

}  // namespace

int return_hold_cmd() {
  const char *tok = tok_next(tok_chars_std);
  if (tok_is(tok, "hold")) return hold();
  if (match_abbrev(tok, "restore", 3)) return restore();
  if (tok_is(tok, "drop")) return drop_cmd();
  if (tok_is(tok, "dir")) return dir();
  return err_report(198);
}

void return_hold_drop_temp(int32_t mark) {
  char name[OBJ_NAME_MAX + 1];
  int32_t s;
  void *o = obj_iterate(nullptr, name, HELD_SET_KIND, &s);
  while (o) {
    // The successor is fetched first, as the current set may be deleted. This overwrites name, so
    // the current set's own name is read from its header.
    void *next = obj_iterate(o, name, HELD_SET_KIND, &s);
    const NamedObject *set = obj_head(o);
    if (tmp_isvarname(set->name, mark)) {
      char held[OBJ_NAME_MAX + 1];
      memcpy(held, set->name, sizeof held);
      drop_set(held, set->attr1);
    }
    o = next;
  }
}
