// Default and stored fonts of the Data Editor, the Command window and the
// Do-file Editor.  The Linux faces stand for the original's fixed and
// system faces: Liberation Mono for the editors, Liberation Sans for the
// Command window.
#include "w/fontdefaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/session/prefs.h"
#include "platform/settings_store.h"
#include "w/cmdwin.h"
#include "w/uibackend.h"

// Three global records hold the current fonts, and each load function sets the defaults first and
// then lays the stored values over them. Command window changes are also passed on to the window,
// while the other two records are only filled here. charformat_write and font_doedit_load use the
// same setting names, so a field added to one needs its counterpart in the other.
FontDesc font_editor{};
FontDesc font_command{};
DoEditFont font_doedit{};

namespace {
// A longer name is cut to 31 characters, and the result is always terminated.
void set_face(char (&face)[32], const char *name) { std::snprintf(face, sizeof face, "%s", name); }

// The mask 0xA0000001 is 2684354561 in decimal, more than int32_t holds, so the value is parsed as
// a long and narrowed by the caller. Text that does not start with a number gives 0, not the
// default.
long read_number(const char *group, const char *name, const char *dflt) {
  char buf[64];
  const char *t = reg_read_setting(group, name, dflt, buf, sizeof buf);
  return t ? std::strtol(t, nullptr, 10) : std::strtol(dflt, nullptr, 10);
}
}  // namespace

void font_editor_default() {
  // The values follow the field order of FontDesc, so reordering that struct changes their
  // meaning. The empty braces are the face, filled in next.
  font_editor = FontDesc{-12, 0, 400, 0, 0, 1, 0, 0, 0, 49, {}, 0, 0, 0};
  set_face(font_editor.face, "Liberation Mono");
}

namespace {
// Kept apart from font_command_default so that font_command_load can set defaults without applying
// them to the window before the stored font is read.
void command_defaults() {
  font_command = FontDesc{-13, 0, 700, 0, 0, 0, 1, 2, 1, 34, {}, 0, 0, 0};
  set_face(font_command.face, "Liberation Sans");
}
}  // namespace

void font_command_default() {
  command_defaults();
  cmdwin_apply_font();  // the Command window takes it at once
}

void font_doedit_default() {
  // The loaded flag outlives the reset, so going back to the defaults does not change whether a
  // stored font counts as loaded.
  const bool loaded = font_doedit.loaded;
  font_doedit = DoEditFont{};
  font_doedit.loaded = loaded;
  font_doedit.mask = 0xA0000001u;
  // This is 9.75 points, at 20 twips to the point; the point size is a separate field, set to 10
  // below.
  font_doedit.height = 195;
  font_doedit.pitch_family = 49;
  set_face(font_doedit.face, "Liberation Mono");
  font_doedit.size = 10;
  font_doedit.ntabs = 6;
}

void font_editor_load() {
  // font_read_prefs leaves the record untouched when nothing is saved, so the defaults must
  // already be there.
  font_editor_default();
  (void)font_read_prefs("Editwind", &font_editor);
}

void font_command_load() {
  command_defaults();
  (void)font_read_prefs("Command", &font_command);
  cmdwin_apply_font();  // the Command window takes it at once
}

void font_doedit_load() {
  font_doedit_default();
  const char *g = "DoEdwind";
  char buf[64];
  const char *exists = reg_read_setting(g, "Exists", "NotExists", buf, sizeof buf);
  // Without a saved section the defaults stay, and loaded keeps its earlier value.
  if (!exists || std::strcmp(exists, "Exists") != 0) return;
  font_doedit.exists = true;
  font_doedit.mask = (uint32_t)read_number(g, "dwMask", "0");
  font_doedit.effects = (int32_t)read_number(g, "dwEffects", "0");
  font_doedit.height = (int32_t)read_number(g, "yHeight", "195");
  font_doedit.offset = (int32_t)read_number(g, "yOffset", "0");
  font_doedit.text_colour = (uint32_t)read_number(g, "TextColor", "0");
  font_doedit.charset = (int32_t)read_number(g, "Charset", "0");
  font_doedit.pitch_family = (int32_t)read_number(g, "Pitchandfamily", "49");
  char face[32];
  // Reading into a separate buffer keeps the default face when the store gives nothing.
  if (reg_read_setting(g, "Facename", "Liberation Mono", face, sizeof face))
    set_face(font_doedit.face, face);
  font_doedit.size = (int32_t)read_number(g, "Size", "10");
  font_doedit.ntabs = (int32_t)read_number(g, "Ntabs", "6");
  font_doedit.loaded = true;
}

void charformat_write(const char *g, const DoEditFont &f) {
  (void)reg_write_setting(g, "Exists", "Exists");
  (void)pref_write_uint(g, "dwMask", f.mask);
  (void)pref_write_int(g, "dwEffects", f.effects);
  (void)pref_write_int(g, "yHeight", f.height);
  (void)pref_write_int(g, "yOffset", f.offset);
  (void)pref_write_uint(g, "TextColor", f.text_colour);
  (void)pref_write_int(g, "Charset", f.charset);
  (void)pref_write_int(g, "Pitchandfamily", f.pitch_family);
  (void)reg_write_setting(g, "Facename", f.face);
  (void)pref_write_int(g, "Size", f.size);
  (void)pref_write_int(g, "Ntabs", f.ntabs);
}

// Touches only these three fields; the face, colours and the rest of the record stay as they are.
void font_doedit_reset_flags() {
  font_doedit.loaded = false;
  font_doedit.size = 10;
  font_doedit.ntabs = 6;
}
