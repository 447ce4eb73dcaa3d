// Extension mappings of `translate`: ten slots that turn an input file's
// extension into the input kind of a translator (help files are Qtag), the
// `transmap` command that shows and edits them, and their settings groups.
#pragma once

constexpr int TRANSMAP_SLOTS = 10;
constexpr int TRANSMAP_EXT_MAX = 32;

struct TransMapSlot {
  unsigned char in_use;
  char from[TRANSMAP_EXT_MAX + 1];
  char to[TRANSMAP_EXT_MAX + 1];
};

extern TransMapSlot transmap_slots[TRANSMAP_SLOTS];

// Maps kind in place through the slots in order; a later slot may map the
// result of an earlier one again.  kind holds TRANSMAP_EXT_MAX + 1 bytes.
void transmap_lookup(char *kind);

// The settings groups "trmap0" .. "trmap9".
void transmap_defaults();
void transmap_load();
[[nodiscard]] bool transmap_save();

[[nodiscard]] int transmap_cmd();
