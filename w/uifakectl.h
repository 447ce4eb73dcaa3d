// The fake back end's dialog controls: each control's text, limit, check
// state, items and selection, and the user's acts on them (typing, a paste,
// a click on an item) as a widget would carry them out.  The acts change
// only the control; the test then reports them to the dialog system, as
// the widget's notices do.
#pragma once
#include <map>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

#include "w/uicontrols.h"

struct FakeControl {
  int kind = 0;
  int limit = -1;  // -1: none
  bool password = false;
  int check = 0;
  int sel_start = -1, sel_end = -1;  // -1: the caret at the end
  std::vector<std::string> items;
  int current = -1;
  std::set<int> selected;
  int drop_width = 0;
  UiId edit = 0;  // a combo box's edit field
  UiId combo = 0; // the combo box of an edit field
  int align = 0;
  UiId buddy = 0;  // the field of up and down arrows, and their range
  int32_t low = 0, high = 0;
  int32_t swatch = -1;  // the colour a swatch shows, -1 none
};

// The controls made since the fake was installed, by window id.
std::map<UiId, FakeControl> &ui_fake_controls();
const UiControlOps *ui_fake_control_ops();
// Where the fake reports a new text that the program gave a plain text
// field (the change notice of a widget); null: nowhere.
extern void (*ui_fake_ctl_notify)(UiId window, int code);
// When above 0, counted down at each control made; the one that brings it
// to 0 is refused (a window that cannot be made).
extern int ui_fake_ctl_refusals;
// Empties the table (ui_fake_install does).
void ui_fake_controls_reset();

// The user's acts.  Typing one character replaces the selection (or goes at
// the end): false when the field's limit leaves no room.  A paste puts in
// what fits and answers how many characters went in.
bool ui_fake_type_char(UiId field, char c);
size_t ui_fake_paste(UiId field, const std::string &text);
void ui_fake_select(UiId field, int start, int end);
// A click on item index of a list box (toggling it in a multiple list), or
// the choice of an item in a combo box (its edit field takes its text).
void ui_fake_list_click(UiId list, int index);
