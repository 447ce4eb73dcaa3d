// Extension mappings of `translate` and the `transmap` command.  Extensions
// are compared exactly; one longer than a slot holds is refused, never cut,
// so no mapping silently applies to a different extension.
#include "engine/output/transmap.h"

#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/prefs.h"
#include "platform/settings_store.h"

// Keeps the table of ten extension mappings and everything that fills, stores, edits and applies
// it. Start-up code should run transmap_defaults before transmap_load, because loading keeps
// whatever a slot already holds when a setting is absent. The command goes through transmap_cmd,
// which reads its words with ext_word and hands them to define, query_one or query_all. Texts are
// copied into slots with strcpy, so each path checks the length against TRANSMAP_EXT_MAX
// beforehand.
TransMapSlot transmap_slots[TRANSMAP_SLOTS];

// Each slot is tried once and the scan never restarts, so a cycle of mappings still ends. With a
// to b in slot 0 and b to c in slot 1, "a" becomes "c"; with the two slots swapped it stops at
// "b".
void transmap_lookup(char *kind) {
  for (const TransMapSlot &s : transmap_slots)
    if (s.in_use && strcmp(s.from, kind) == 0) strcpy(kind, s.to);
}

// Both texts must already be known to fit, as nothing is measured here.
static void slot_set(TransMapSlot &s, const char *from, const char *to) {
  s.in_use = 1;
  strcpy(s.from, from);
  strcpy(s.to, to);
}

void transmap_defaults() {
  // Emptying the texts as well as the flag matters to transmap_load, which takes a non-empty text
  // as a usable half of a mapping.
  for (TransMapSlot &s : transmap_slots) s = TransMapSlot{};
  slot_set(transmap_slots[0], "nvhlp", "qtag");
  slot_set(transmap_slots[1], "hlp", "qtag");
}

static void group_name(char (&buf)[16], int i) { snprintf(buf, sizeof buf, "trmap%d", i); }

// A stored extension that is empty or does not fit a slot leaves the slot
// as it was.
static bool ext_read(const char *group, const char *name, char *dst) {
  char buf[256];
  if (!reg_read_setting(group, name, nullptr, buf, sizeof buf)) return false;
  // 32 characters and the terminating null exactly fill the 33 bytes of a slot text.
  if (buf[0] == 0 || strlen(buf) > TRANSMAP_EXT_MAX) return false;
  strcpy(dst, buf);
  return true;
}

void transmap_load() {
  for (int i = 0; i < TRANSMAP_SLOTS; ++i) {
    char group[16];
    group_name(group, i);
    TransMapSlot &s = transmap_slots[i];
    char buf[32];
    int32_t v;
    // A flag that is missing or does not parse leaves in_use alone, so a default mapping survives
    // an empty store.
    if (reg_read_setting(group, "inuse", nullptr, buf, sizeof buf) && parse_int(buf, &v) == 0)
      s.in_use = v != 0;
    if (!s.in_use) continue;
    // The stored halves are read into a copy, so the slot changes as a whole or keeps its texts.
    TransMapSlot got = s;
    const bool from_ok = ext_read(group, "from", got.from);
    const bool to_ok = ext_read(group, "to", got.to);
    // Either half may come from the store or from the slot. If only "to" is stored as "txt" for
    // slot 0, the default "nvhlp" stays and now maps to "txt".
    if ((from_ok || s.from[0]) && (to_ok || s.to[0])) s = got;
    else s.in_use = 0;  // a slot without a usable mapping stays unused
  }
}

bool transmap_save() {
  bool failed = false;
  for (int i = 0; i < TRANSMAP_SLOTS; ++i) {
    char group[16];
    group_name(group, i);
    const TransMapSlot &s = transmap_slots[i];
    // The results are or-ed without short-circuiting, so a failed write does not stop the later
    // ones; true means that at least one failed.
    failed |= pref_write_int(group, "inuse", s.in_use);
    // The stored texts of an unused slot are left behind, which is harmless because loading skips
    // them when the flag is 0.
    if (!s.in_use) continue;
    failed |= reg_write_setting(group, "from", s.from);
    failed |= reg_write_setting(group, "to", s.to);
  }
  return failed;
}

// ---- the command ---------------------------------------------------------

// The next word as an extension: one leading dot dropped; longer than a slot
// holds is an error (198).
[[nodiscard]] static int ext_word(char (&dst)[TRANSMAP_EXT_MAX + 1]) {
  const char *tok = tok_next(tok_chars_std);
  // The dot goes before the length is measured, so it does not count towards the 32. A lone dot or
  // a missing word gives an empty extension, which the callers interpret.
  if (tok[0] == '.') ++tok;
  if (strlen(tok) > TRANSMAP_EXT_MAX) return err_report(198);
  strcpy(dst, tok);
  return 0;
}

static void heading() {
  out_class = OUT_TEXT;
  out_newline();
  out_text("extension          maps to");
  out_newline();
  out_qtag("{hline 30}");
  out_newline();
}

static void ext_column(const char *ext) {
  out_class = OUT_TEXT;
  out_text(".");
  out_text(ext);
  // Dot, extension and padding fill 19 columns: "nvhlp" has 5 letters and gets 13 spaces.
  const int pad = 18 - (int)strlen(ext);
  if (pad > 0) out_spaces(pad);
}

static int define(const char *from, const char *to) {
  if (!to[0]) {
    for (TransMapSlot &s : transmap_slots)
      if (s.in_use && strcmp(s.from, from) == 0) {
        s.in_use = 0;
        break;
      }
    return 0;
  }
  for (TransMapSlot &s : transmap_slots) {
    if (!s.in_use) {
      slot_set(s, from, to);
      return 0;
    }
    if (strcmp(s.from, from) == 0) {
      strcpy(s.to, to);
      return 0;
    }
  }
  // Reached only when all the slots are in use and none of them maps this extension.
  return err_line("too many mapping defined", 134);
}

static int query_one(const char *ext) {
  rret_clear();
  heading();
  ext_column(ext);
  out_class = OUT_RESULT;
  for (const TransMapSlot &s : transmap_slots)
    if (s.in_use && strcmp(s.from, ext) == 0) {
      out_text(".");
      out_text(s.to);
      out_newline();
      return rret_setstr("suffix", s.to);
    }
  out_text("not mapped");
  out_newline();
  // An unmapped extension is returned as its own suffix, so r(suffix) is filled either way.
  return rret_setstr("suffix", ext);
}

static int query_all() {
  bool any = false;
  for (const TransMapSlot &s : transmap_slots) any |= s.in_use != 0;
  // Tested before the heading, so an empty table prints only the error.
  if (!any) return err_line("no mapping defined", 111);
  heading();
  for (const TransMapSlot &s : transmap_slots) {
    if (!s.in_use) continue;
    ext_column(s.from);
    out_class = OUT_RESULT;
    out_text(".");
    out_text(s.to);
    out_newline();
  }
  return 0;
}

int transmap_cmd() {
  char word[TOK_BUF_SIZE];
  strcpy(word, tok_next(tok_chars_std));
  if (!word[0]) return err_report(198);
  const unsigned char cls = out_class;
  int rc;
  if (match_abbrev(word, "query", 1)) {
    char ext[TRANSMAP_EXT_MAX + 1];
    if ((rc = ext_word(ext))) return rc;
    rc = ext[0] ? query_one(ext) : query_all();
  } else if (match_abbrev(word, "define", 3)) {
    char from[TRANSMAP_EXT_MAX + 1], to[TRANSMAP_EXT_MAX + 1];
    // The words are read left to right. A missing second word leaves "to" empty, which makes
    // define remove the mapping.
    if ((rc = ext_word(from)) || (rc = ext_word(to))) return rc;
    if (!from[0]) return err_report(198);
    rc = define(from, to);
  } else {
    return err_notallowed(word);
  }
  out_class = cls;
  return rc;
}
