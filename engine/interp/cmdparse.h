// The standard parse of a built-in command's tail: variable list, if, in,
// using, =exp, weights and options, read under the modes of cmd_state into
// the command's parse results; the weight-type names and the default weight.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/expr/compile.h"

// The observations a command works on (1-based, inclusive).
struct ObsRange {
  int32_t first = 1, last = 0;              // from `in`, or the by-group
  int32_t group_first = 1, group_last = 0;  // the current by-group, or all
  uint8_t in_given = 0;                     // `in` given, or running under by
  uint8_t if_given = 0;
  CompiledExpr ifexp;                       // the compiled `if` condition
};
extern ObsRange obs_range;

// Weight type codes.
enum : uint8_t { WGT_NONE = 0, WGT_AW = 1, WGT_FW = 2, WGT_PW = 4, WGT_IW = 8 };

struct WeightSpec {
  uint8_t type = 0;       // WGT_*; 0 none or given without a type
  uint8_t type_copy = 0;  // the copy the weight names read
  uint8_t given = 0;      // an =exp or a bracketed weight was given
  uint8_t old_style = 0;  // the weight came as =exp
  CompiledExpr exp;       // the compiled =exp or weight expression
};
extern WeightSpec weight_spec;
extern uint8_t weight_last_applied;  // the type weight_assume last set

// Set while the template engine of programs parses their arguments: asks
// weight_assume for its note, and marks a program run under by (no `in`).
extern uint8_t cmd_internal_parse;
extern uint8_t cmd_program_under_by;

// Highest observation number an open-ended range may reach.
constexpr int32_t OBS_OPEN_END = 2147483646;

// Parses the rest of the line under the current modes.  Prints its message
// in the error class and returns its code on failure.
[[nodiscard]] int cmd_parse();
// if, in and options only, for commands that take nothing else.
[[nodiscard]] int cmd_parse_ifin();
// A tail of options only (with options false, of nothing at all): every
// other part is refused with its message.
[[nodiscard]] int cmd_parse_options_only(bool options);

// Adds the options at the tokenizer position (just after a comma), up to
// the end or the next comma, to the option table.  1003 "too
// many options", 100 ") required", 198 "unmatched quote".
[[nodiscard]] int cmd_parse_options();

// True when observation obs satisfies the command's `if` (always without
// one): the condition's value there is not zero.
bool cmd_touse(int32_t obs);
// The same for a given condition: true when rec is null or holds nothing
// compiled.
bool cmd_touse_expr(CompiledExpr *rec, int32_t obs);

// The clause words ("with", "using", "if", "in", "%", "=", ","); the start
// test also takes the empty word and any word beginning with "[".
bool is_clause_word(const char *word);
// Whether the rest of the line is the form that names a file after "using":
// it begins with a clause word or holds the word "using" later; an empty
// rest gives when_empty.  The tokenizer's position is restored.
bool cmd_using_form(bool when_empty);
bool is_clause_start(const char *word);

// Unless the next token is empty, "," or "=", makes "=" the next token so
// that a bare expression parses as =exp.
void cmd_implicit_equals();
// Clears the data in memory (value labels kept) when there is any and the
// options of the line hold `clear`; the tokenizer does not move.
void cmd_clear_option();
// Whether the options of the rest of the line hold the word `clear`.
bool cmd_options_have_clear();

// The weight type named by word, by minimum abbreviation: weight (generic,
// 0), cellsize (aweight), frequency (fweight), fweight, aweight, pweight,
// iweight.  False when word names none.
bool cmd_weight_word(const char *word, uint8_t *type);
// "aweight", "fweight", "iweight", or "pweight" for any other type, into out
// (8 bytes).
char *weight_type_word(char *out, int type);
// "= " and the weight expression as typed, blanks around it skipped, into
// out (size bytes, cut to fit); empty when no weight was given.
char *weight_exp_text(char *out, size_t size);
// "analytic", "frequency", "importance" or "sampling" for the current type.
const char *weight_type_name();
// Applies kind when the user gave a weight without a type, with the note
// "(… weights assumed)" outside programs; returns the type the user gave,
// 1 for an old-style weight, else 0.
int weight_assume(int kind);
// The same with a required using file and options allowed.
[[nodiscard]] int cmd_parse_using_options();
// A required variable list (time-series operators allowed) and options;
// every other part is refused with its message.
[[nodiscard]] int cmd_parse_varlist_options();
