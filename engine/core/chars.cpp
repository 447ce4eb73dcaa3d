// The characteristics store: find, set, iterate, drop and move the
// characteristics of an owner, and bring in those of a file being merged,
// notes appended after the ones already there.
#include "engine/core/chars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/charstage.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// An object's payload is a NUL-padded name field of CHAR_NAME_SIZE bytes with the NUL-terminated
// text right behind it. Staged objects are read through the same two helpers, so they must keep
// this layout too.
static const char *payload_name(const void *p) { return static_cast<const char *>(p); }
static const char *payload_text(const void *p) {
  return static_cast<const char *>(p) + CHAR_NAME_SIZE;
}

void *char_find(const char *owner, const char *name, int32_t *len) {
  for (void *p = obj_find(owner, CHAR_OBJTYPE, nullptr); p; p = obj_find_next(p, CHAR_OBJTYPE)) {
    if (strncmp(payload_name(p), name, CHAR_NAME_SIZE) == 0) {
      // char_set stored the length in attr1 with the NUL counted, so "abc" gives 4.
      if (len) *len = obj_head(p)->attr1;
      return p;
    }
  }
  if (len) *len = 0;
  return nullptr;
}

const char *char_text(const char *owner, const char *name) {
  void *p = char_find(owner, name, nullptr);
  return p ? payload_text(p) : nullptr;
}

char *char_get(const char *owner, const char *name, char *out) {
  const char *t = char_text(owner, name);
  strcpy(out, t ? t : "");
  return out;
}

char *char_get_n(const char *owner, const char *name, char *out, size_t size) {
  // With size 0 there is no room even for the NUL, and size - 1 would wrap around. Otherwise size
  // 4 turns "abcdef" into "abc".
  if (size == 0) return out;
  const char *t = char_text(owner, name);
  out[0] = 0;
  if (t) strncpy(out, t, size - 1);
  out[size - 1] = 0;
  return out;
}

int char_set(const char *owner, const char *name, const char *text) {
  // The old value goes before text is looked at, so a null or empty text is the way to delete a
  // characteristic. text must therefore not point into the old payload.
  if (void *old = char_find(owner, name, nullptr)) obj_delete(old);
  if (!text || !*text) return 0;
  size_t len = strnlen(text, CHAR_TEXT_MAX);
  void *p = obj_create(owner, CHAR_OBJTYPE, (int32_t)(len + 1), (uint32_t)(CHAR_NAME_SIZE + len + 1));
  if (!p) return 950;
  char *c = static_cast<char *>(p);
  // Clearing the whole field ends a 32-character name with a NUL and leaves no undefined bytes for
  // char_next, which copies all 33.
  memset(c, 0, CHAR_NAME_SIZE);
  strncpy(c, name, CHAR_NAME_SIZE - 1);
  memcpy(c + CHAR_NAME_SIZE, text, len);
  c[CHAR_NAME_SIZE + len] = 0;
  return 0;
}

void *char_next(void *prev, const char *owner, char *owner_out, char *name_out, char *text_out) {
  void *p;
  if (owner) {
    // The next object is found from prev itself, so prev must still exist: a caller that deletes
    // while iterating has to start over.
    p = prev ? obj_find_next(prev, CHAR_OBJTYPE) : obj_lookup(owner, CHAR_OBJTYPE);
    if (p && owner_out) snprintf(owner_out, CHAR_NAME_SIZE, "%s", owner);
  } else {
    char nm[OBJ_NAME_MAX + 1];
    p = obj_iterate(prev, nm, CHAR_OBJTYPE, nullptr);
    if (p && owner_out) memcpy(owner_out, nm, CHAR_NAME_SIZE);
  }
  if (!p) return nullptr;
  if (name_out) memcpy(name_out, payload_name(p), CHAR_NAME_SIZE);
  if (text_out) strcpy(text_out, payload_text(p));
  return p;
}

const char *char_next_text(const char *prev_text, const char *owner, char *owner_out,
                           char *name_out) {
  // Steps back over the name field to the payload start, so prev_text must be the start of a
  // stored text, not a copy of it.
  void *prev = prev_text ? const_cast<char *>(prev_text - CHAR_NAME_SIZE) : nullptr;
  void *p = char_next(prev, owner, owner_out, name_out, nullptr);
  return p ? payload_text(p) : nullptr;
}

// The standard separators without "~", which belongs to an abbreviation.
static constexpr char charref_chars[] = " \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}";

// Reads owner[name] token by token: price[note1] gives "price" and "note1". name_out is filled
// only once the closing bracket is seen, so it stays empty on every error and for an accepted
// owner[].
int char_parse_ref(char *owner_out, char *name_out, bool empty_ok, bool empty_brackets) {
  owner_out[0] = name_out[0] = 0;
  std::string owner = tok_next(charref_chars);
  if (owner.empty()) return empty_ok ? 0 : err_report(198);
  if (owner == "_dta") {
    snprintf(owner_out, CHAR_NAME_SIZE, "%s", "_dta");
  } else {
    int v = var_lookup(owner.c_str(), VAR_EXISTING, !varabbrev);
    if (v < 0) return -v;
    // Takes the name from the variable table, so an abbreviated owner comes out in full.
    snprintf(owner_out, CHAR_NAME_SIZE, "%s", var_table.names[v - 1]);
  }
  if (strcmp(tok_next(charref_chars), "[") != 0) return err_report(198);
  std::string name = tok_next(charref_chars);
  if (name == "]") return empty_brackets ? 0 : err_report(198);
  // name_check has already printed its message here, hence the plain 198.
  if (name_check(name.c_str(), true)) return 198;
  if (strcmp(tok_next(charref_chars), "]") != 0) return err_report(198);
  snprintf(name_out, CHAR_NAME_SIZE, "%s", name.c_str());
  return 0;
}

// Deletes every object of type owned by owner (every one when owner is null).
static void drop_type(const char *owner, int type) {
  if (!owner) {
    obj_delete_type(type);
    return;
  }
  while (void *p = obj_lookup(owner, type)) obj_delete(p);
}

void char_drop_owner(const char *owner) {
  drop_type(owner, CHAR_OBJTYPE);
  drop_type(owner, VARLAB_OBJTYPE);
}

int char_rename(const char *from, const char *to, bool replace) {
  // Needed for more than speed: the moving loop below runs until from owns nothing, which would
  // never happen if from and to were the same.
  if (strcmp(from, to) == 0) return 0;
  // The first pass only looks for clashes and the move starts after it has finished, so a refusal
  // leaves from complete.
  for (void *p = obj_lookup(from, CHAR_OBJTYPE); p; p = obj_find_next(p, CHAR_OBJTYPE)) {
    void *clash = char_find(to, payload_name(p), nullptr);
    if (!clash) continue;
    if (replace) {
      obj_delete(clash);
      continue;
    }
    unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_text("characteristic ");
    out_text(to);
    out_text("[");
    out_text(payload_name(p));
    out_text("] already exists");
    out_newline();
    out_class = saved;
    return 110;
  }
  while (void *p = obj_lookup(from, CHAR_OBJTYPE)) obj_rename(p, to);
  return 0;
}

// ---- characteristics of a file being merged ---------------------------------

int char_get_dta(const char *owner, const char *name, const char *text, bool notes) {
  if (strcmp(owner, "_dta") != 0) {
    int v = var_lookup(owner, VAR_EXISTING + VAR_NEW_OK, !varabbrev);
    // Only a variable already in memory goes on; its full name then replaces the owner given.
    if (v < 0 || v > var_table.count) return v;
    owner = var_table.names[v - 1];
  }
  if (note_name_check(name)) {
    if (!notes) return 1;
    return staged_note_set(owner, name, text);
  }
  if (char_find(owner, name, nullptr)) return 1;
  return staged_char_set(owner, name, text);
}

// A note count text: a whole number from 0 to 9999 (larger ones capped
// when cap), else -1.
static int32_t note_count(const char *text, bool cap) {
  // No note0 means no notes yet, which is a valid count of 0, unlike an unreadable text.
  if (!text) return 0;
  int32_t n = 0;
  if (parse_int(text, &n) != 0 || n < 0) return -1;
  if (n > 9999) return cap ? 9999 : -1;
  return n;
}

bool notes_has_text(const char *owner, const char *text, int count) {
  char nm[16];
  for (int j = 1; j <= count; ++j) {
    snprintf(nm, sizeof nm, "note%d", j);
    const char *t = char_text(owner, nm);
    if (t && strcmp(t, text) == 0) return false;
  }
  return true;
}

void notes_merge(const char *owner) {
  // Appends behind the existing count. With 2 notes present and 3 staged, the second a repeat of
  // note1, the others become note3 and note4 and note0 ends as "4".
  void *staged0 = staged_note_find(owner, "note0");
  if (!staged0) return;
  int32_t staged = note_count(payload_text(staged0), true);
  if (staged <= 0) return;
  int32_t existing = note_count(char_text(owner, "note0"), false);
  if (existing < 0) return;
  int32_t i = existing;
  char nm[16];
  for (int32_t j = 1; j <= staged; ++j) {
    snprintf(nm, sizeof nm, "note%d", j);
    void *s = staged_note_find(owner, nm);
    if (!s) continue;
    // True means the text is not there yet. Only the notes present before the merge are compared,
    // so two equal staged notes are both appended.
    if (notes_has_text(owner, payload_text(s), existing)) {
      snprintf(nm, sizeof nm, "note%d", ++i);
      if (char_set(owner, nm, payload_text(s))) return;
    }
    obj_delete(s);
  }
  snprintf(nm, sizeof nm, "%d", i);
  (void)char_set(owner, "note0", nm);
}

void char_merge_staged(bool discard, bool merge_notes) {
  if (discard) {
    obj_delete_type(CHAR_STAGED_NOTE);
    obj_delete_type(CHAR_STAGED_OTHER);
    return;
  }
  char owner[OBJ_NAME_MAX + 1];
  // Each round starts from the beginning because the object just found is deleted; deleting it
  // even when char_set fails is what ends the loop.
  while (void *p = obj_iterate(nullptr, owner, CHAR_STAGED_OTHER, nullptr)) {
    (void)char_set(owner, payload_name(p), payload_text(p));
    obj_delete(p);
  }
  if (merge_notes) {
    // The owners are gathered first, each once, because notes_merge deletes staged notes and would
    // pull the current object from under the iteration.
    std::vector<std::string> owners;
    for (void *p = obj_iterate(nullptr, owner, CHAR_STAGED_NOTE, nullptr); p;
         p = obj_iterate(p, owner, CHAR_STAGED_NOTE, nullptr))
      if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.emplace_back(owner);
    for (const std::string &o : owners) notes_merge(o.c_str());
  }
  // Clears what notes_merge leaves, such as the staged note0 objects, and all staged notes when
  // merge_notes is false.
  obj_delete_type(CHAR_STAGED_NOTE);
}
