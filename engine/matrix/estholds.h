// Held estimation results (_estimates hold|unhold|drop|dir|clear): the
// results in force, their e() values, the "S_E_" items and the sample
// marker set aside in one of 301 slots and brought back; holds for
// automatic restore at the end of a program level, and holds under
// temporary names that vanish with their level.
#pragma once
#include <cstdint>

constexpr int EST_HOLD_SLOTS = 301;
constexpr int EST_HOLD_SYSTEM_SLOT = 300;  // kept for estsystem holds while free

// One slot of the table.
struct HeldSlot {
  int32_t kind = 0;        // 0 free; -1 a null hold; else the held est_kind
  uint8_t from_store = 0;  // made with the estimates option
  uint8_t tsop = 0;        // the held est_tsop
  uint8_t made_var = 0;    // the hold made the variable varname (a marker was in force)
  char name[33] = {};
  char varname[33] = {};
};

// Slot + 1 of the hold restored when the current program level ends; 0 for
// none.  Each do-file and program level saves it when it starts, begins
// with 0, and gets the saved value back when it ends.
extern int32_t auto_restore;
// Set while some hold may bear a temporary name.
extern bool tmp_hold;

// The _estimates command, and the subcommands hold, unhold, drop and dir
// that the older name of ereturn also takes (word is the subcommand typed;
// clear only under the name _estimates).  -1 when word is none of them.
[[nodiscard]] int estholds_cmd();
[[nodiscard]] int est_hold_subcmd(const char *word, bool underscore_name);

// Every slot dropped with its objects and variables (also by discard).
void est_dropall();
// Puts the held results of slot s in force (whatever is in force goes
// first); nothing for a negative or free slot.
void est_slot_restore(int s);
// Deletes the held objects of slot s and the variable the hold made.
void est_slot_drop(int s);
// Drops every hold whose name is a temporary name issued since mark.
void est_drop_temp(int32_t mark);
// The end of a program level that began with the temporary-name counter at
// mark and the saved automatic-restore slot: restores the level's own
// automatic-restore hold, then drops its temporary-named holds.
void est_level_end(int32_t saved_auto_restore, int32_t mark);
// The hold name of slot s, "" for a free slot.
const char *held_name(int s);
// Read access to a slot, for tests and listings.
const HeldSlot *held_slot(int s);

// Retypes every object of type from whose name begins "S_E_" to type to.
void est_retype_se(int from, int to);
// Deletes (retires, when retire is set) every global macro, scalar and
// matrix (values, column and row names) whose name begins "S_E_", kind by
// kind in that order.
void est_clear_se(bool retire);
