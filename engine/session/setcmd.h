// The set command: the table of settings with their minimum abbreviations,
// value readers and persistence, the shared readers and the recording of
// values saved with `permanently` under the store's subkey "set_w".
#pragma once
#include <cstddef>
#include <cstdint>

struct SetEntry;

// The handler of `set`.  Alone it runs `query`.  An unknown name prints
// "-set NAME- not allowed; 'NAME' not recognized" and returns 199; under by
// it returns 190.
[[nodiscard]] int set_cmd();

// ---- value readers --------------------------------------------------------
// "on" or "off" into *flag (1 or 0).  Missing: "on or off required" (100);
// another word: the found-where message (198).  With must_end nothing may
// follow (cmd_no_args).  The flag changes only when everything passed.
[[nodiscard]] int parse_onoff(unsigned char *flag, bool must_end);
// on/off followed by the option permanently, which records the value.
[[nodiscard]] int set_onoff_pref(const char *name, unsigned char *flag);

// Flags of set_parse_int.
enum : int {
  SETINT_END = 1,       // nothing may follow
  SETINT_NEGATIVE = 2,  // negative values allowed
  SETINT_ZERO = 8,      // zero allowed
  SETINT_NO16 = 16,     // no 16-bit range check of the copy
};
// A whole number into *value.  Missing: 198; not a number: "'WORD' found
// where integer expected" (198); negative or zero where not allowed: 198.
// The 16-bit copy (when given) must lie within -32,768 to 32,766 unless
// SETINT_NO16, else 1000.
[[nodiscard]] int set_parse_int(int32_t *value, int16_t *copy16, int flags);
// The checks of set_parse_int on a text already read (no end check).
[[nodiscard]] int set_int_text(const char *text, int32_t *value, int flags);
// A whole number; missing or another word give the found-where message
// with "number" (198).
[[nodiscard]] int set_parse_number(int32_t *value);
// The rest of the line as options, only the switch name (minlen, "no" in
// front turning it off) accepted: the standard parse's messages for
// anything else.  *on gets dflt when the switch is not given.
[[nodiscard]] int set_options(const char *name, int minlen, bool *on, bool dflt = false);
// The rest of the line as options, only `permanently` (4) accepted.
[[nodiscard]] int set_opt_permanently(bool *permanently);

// ---- recording -------------------------------------------------------------
// With permanently, writes value as "%d" under "set_w" name and prints the
// recorded message; when the store cannot be written, reports 693 about the
// store's file instead (the value stays set for the session).
[[nodiscard]] int set_pref_record(bool permanently, const char *name, int32_t value);
// The same for a text value.
[[nodiscard]] int set_pref_record_text(bool permanently, const char *name, const char *text);
// The same under any subkey for an unsigned value (memory).
[[nodiscard]] int set_pref_record_uint(const char *subkey, const char *store_name,
                                       const char *shown_name, uint32_t value);
// "({cmd:set NAME} preference recorded)" in the text class.
void set_pref_recorded_msg(const char *name);
// 693 about the settings store's file; 1 when a Break stopped the wait for
// its lock.
int set_store_failed();

// ---- shared with other commands ------------------------------------------
// With full, the rest of the line may hold nothing the command-tail parse
// accepts (its message and code); without, the next token must be empty,
// else 101 without a message.
[[nodiscard]] int cmd_no_args(bool full);
// A text value: one token, optionally in double quotes, into buf (499
// bytes); the empty text when there is none; 198 when it is longer than 498
// characters.
[[nodiscard]] int set_read_text(char *buf);
// "(-set NAME- irrelevant in this version of Nuvra)", 0.
int set_irrelevant(const SetEntry &e);
// "on" or "off" into buf; returns the position after it.
char *onoff_text(char *buf, bool flag);
// True when word selects name: an abbreviation of at least minlen
// characters, or with minlen 0 the whole name exactly.
bool set_word_matches(const char *word, const char *name, int minlen);

// ---- start-up ----------------------------------------------------------------
// (setprefs.h) set_prefs_load and set_level_load.

// The table, for the settings loaded at start-up: each entry saved with
// `permanently` (or always) under "set_w" and held in one integer or flag.
struct SetSaved {
  const char *name;
  unsigned char *flag;
  int32_t *number;
  int32_t lo, hi;
};
// The saved settings in table order; count in *n.
const SetSaved *set_saved_table(size_t *n);
