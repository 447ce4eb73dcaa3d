// The parse state of the command being run: which parts of the standard
// command tail (variable list, if, in, using, =exp, weights, options) it
// requires, allows or refuses, with the values every command starts from.
#pragma once
#include <cstdint>

struct cmd_state_rec {
  int32_t nvars_visible;   // expressions may name variables up to this count
  uint8_t exp_kind;        // result kind the =exp compiler checks against
  uint8_t varlist_mode;    // 0 optional, 1 required, 3 not allowed
  uint8_t in_mode;         // 0 optional, 1 required, 2 open-ended, 3 not allowed
  uint8_t if_mode;         // 0 optional, 2 optional (0 at parse), 3 no, 4 validate only
  uint8_t tsop_mode;       // 0 time-series operators allowed, 3 not
  uint8_t weight_mode;     // 3 not allowed, else allowed
  uint8_t using_mode;      // 0 optional, 1 required, 2 required with default, 3 no
  uint8_t exp_mode;        // 0 optional, 1 required, 3 not allowed
  uint8_t by_mode;         // 3 the command may not run under by
  uint8_t options_mode;    // 3 not allowed, else allowed
  uint8_t need_varlist_or_range;  // 1: a varlist, in or if must be given
  uint8_t free_text;       // 1: an unknown word ends the parse without error
  uint8_t skip_allowed;    // 1: _skip may stand in a new-variable list
  uint8_t existing_vars;   // 1 existing variables, 0 new variables
  uint8_t weight_types;    // allowed weights: 1 aw, 2 fw, 4 pw, 8 iw
  uint8_t out_class;       // output class in force
  uint8_t few_obs_none;    // 1: mark_sample reports one usable observation as "no observations"
  int32_t by_pass;         // 0 not under by, 1 first group, 2 later groups
};

// The one set of modes, and the two modes reset with it but not saved.
extern cmd_state_rec cmd_state;
extern uint8_t cmd_fv_mode;        // 1 sends the varlist to the factor-variable parser
extern const void *cmd_fv_terms;   // term table of the parsed list, none after reset

// The file name after `using`, or a command's file argument: at most 499
// characters and the terminator.
constexpr int CMD_USING_SIZE = 500;
extern char cmd_using[CMD_USING_SIZE];

// Every mode to its reset value; the by pass stays (the _noby form sets it
// to 0, for commands run outside the dispatcher).
void cmd_reset_state();
void cmd_reset_state_noby();
// Copies the record out and back around a nested command.
void cmd_state_save(cmd_state_rec *st);
void cmd_state_restore(const cmd_state_rec *st);

// Drops the variables numbered above the visible count: those a command
// added without keeping them (its scratch variables, or the new variables
// of a failed generate) go when it ends.  A command keeps what it added by
// raising the visible count.
void cmd_drop_unkept_vars();
