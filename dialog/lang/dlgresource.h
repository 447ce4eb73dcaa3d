// A parsed dialog file: the resource that holds its DIALOG, SCRIPT, LIST
// and PROGRAM blocks, its POSITION, its six buttons and its flags, and the
// records of its control statements, one record layout per control kind.
// A resource lives for one opening of a dialog; dlg_free_resource releases it.
#pragma once
#include <cstdint>

#include "engine/class/clsstore.h"

struct txtrd;

// Capacities of one dialog file.
constexpr int DLG_MAX_PAGES = 15;
constexpr int DLG_MAX_CONTROLS = 200;
constexpr int DLG_MAX_SCRIPTS = 1000;
constexpr int DLG_MAX_SCRIPT_LINES = 200;
constexpr int DLG_SCRIPT_LINE_MAX = 178;
constexpr int DLG_MAX_LISTS = 300;
constexpr int DLG_MAX_LIST_ITEMS = 150;
constexpr int DLG_LIST_ITEM_MAX = 127;
constexpr int DLG_MAX_PROGRAMS = 1000;
constexpr int DLG_MAX_PROGRAM_LINES = 500;
constexpr int DLG_PROGRAM_LINE_MAX = 5000;
constexpr int DLG_MAX_FILES = 10;  // the dialog file and 9 nested include files

// The coordinate left to the window builder, written "." in a file.
constexpr int32_t DLG_POS_DEFAULT = 40000;

// Control kind codes (15 to 17 are the property classes, no statement).
enum : int32_t {
  DLG_CHECKBOX = 1,
  DLG_BUTTON = 2,
  DLG_TEXT = 3,
  DLG_RADIO = 4,
  DLG_GROUPBOX = 5,
  DLG_EDIT = 6,
  DLG_LISTBOX = 7,
  DLG_COMBOBOX = 8,
  DLG_COLOR = 9,
  DLG_VARLIST = 10,
  DLG_SPINNER = 11,
  DLG_BROWSE = 12,
  DLG_EXP = 13,
  DLG_FRAME = 14,
  DLG_TEXTBOX = 18,
};

// Parser states of the reader: what the next significant line must be.
enum : int32_t {
  DLG_ST_VERSION = 1,
  DLG_ST_TOP = 2,
  DLG_ST_SCRIPT_BEGIN = 3,
  DLG_ST_SCRIPT = 4,
  DLG_ST_LIST_BEGIN = 5,
  DLG_ST_LIST = 6,
  DLG_ST_PROGRAM_BEGIN = 7,
  DLG_ST_PROGRAM = 8,
  DLG_ST_DIALOG_BEGIN = 9,
  DLG_ST_DIALOG = 10,
};

// x, y, cx, cy in dialog units; DLG_POS_DEFAULT leaves one to the builder.
struct dlg_position {
  int32_t x, y, cx, cy;
};

struct dlg_button {
  char name[33];
  char label[129];
  char uaction[186];  // the Help button's Viewer target runs 7 longer
  char target[179];
};

struct dlg_ctrldef {
  int32_t kind;  // control kind code
  void *def;     // the record of that kind (dlg_ctl_*), owned
};

struct dlg_page {
  char name[33];
  char title[129];
  char tabtitle[129];
  dlg_ctrldef *controls[DLG_MAX_CONTROLS];
  int32_t ncontrols;
};

struct dlg_script {
  char name[33];
  char *lines[DLG_MAX_SCRIPT_LINES];
  int32_t nlines;
};

struct dlg_list {
  char name[33];
  char *items[DLG_MAX_LIST_ITEMS];
  int32_t nitems;
};

struct dlg_program {
  char name[33];
  char *lines[DLG_MAX_PROGRAM_LINES];
  int32_t nlines;
};

// A block record sits at index count of its table while it is open and is
// counted only when its END is read, so a block still open when the file
// ends is not part of the resource (dlg_free_resource releases it still).
struct dlg_resource {
  char name[37];      // the file's base name (room for a 4-character suffix)
  char instance[40];  // the dialog object to build
  char *linebuf;      // the logical line being parsed
  txtrd *readers[DLG_MAX_FILES];
  txtrd *reader;
  unsigned char at_eof;
  int32_t depth;
  int32_t state;
  int32_t version;  // VERSION times 100
  dlg_page *pages[DLG_MAX_PAGES];
  int32_t npages;
  dlg_script *scripts[DLG_MAX_SCRIPTS];
  int32_t nscripts;
  dlg_list *lists[DLG_MAX_LISTS];
  int32_t nlists;
  dlg_program *programs[DLG_MAX_PROGRAMS];
  int32_t nprograms;
  dlg_position position;
  unsigned char has_position, has_ok, has_cancel, has_submit, has_reset, has_help, has_copy;
  dlg_button ok, cancel, submit, reset, help, copy;
  cls_key defs;  // the d_resource instance holding DEFINE values while reading
  unsigned char synchronous_only;
  unsigned char modal;
  unsigned char is_child;
  unsigned char keep_submit, keep_copy;
};

// ---- control records: each begins with name and pos -------------------------
// (BROWSE/FILE and EXP have buttonwidth between them).  Text sizes hold the
// terminator; `default` is `default_`.

struct dlg_ctl_checkbox {
  char name[33];
  dlg_position pos;
  unsigned char groupbox;
  char label[129], error[129], default_[81], onclickon[179], onclickoff[179], option[33],
      tooltip[512];
  unsigned char nomemory;
};

struct dlg_ctl_button {
  char name[33];
  dlg_position pos;
  char label[129], error[129], onpush[179], tooltip[512];
};

struct dlg_ctl_text {
  char name[33];
  dlg_position pos;
  char label[129], error[129];
  int32_t align;  // 0 left, 1 center, 2 right
};

struct dlg_ctl_radio {
  char name[33];
  dlg_position pos;
  char label[129], error[129], default_[81];
  int32_t loc;  // 1 first, 2 middle, 3 last
  char onclickon[179], onclickoff[179], option[33], tooltip[512];
  unsigned char nomemory;
};

struct dlg_ctl_groupbox {
  char name[33];
  dlg_position pos;
  char label[129], error[129];
};

struct dlg_ctl_edit {
  char name[33];
  dlg_position pos;
  char label[129], error[129], default_[81], onclick[179], onchange[179], onreturnkey[179],
      option[33], tooltip[512];
  int32_t max;
  unsigned char numonly, password, nomemory;
};

struct dlg_ctl_listbox {
  char name[33];
  dlg_position pos;
  char label[129], error[129], default_[81], contents[504], values[33], ondblclick[179],
      onselchange[179], onselchangelist[33], option[33], tooltip[512];
  unsigned char nomemory;
  unsigned char multiselect;  // 1 given, 0 its negative form, 11 absent
};

struct dlg_ctl_combobox {
  char name[33];
  dlg_position pos;
  char label[129], error[129], default_[81], contents[504], values[33];
  unsigned char dropdown, dropdownlist, append;
  char onselchange[179], onselchangelist[33], option[33], tooltip[512];
  unsigned char nomemory;
};

struct dlg_ctl_color {
  char name[33];
  dlg_position pos;
  char label[129], error[129], default_[81], option[33], tooltip[512], onchange[179];
  unsigned char nomemory;
};

struct dlg_ctl_varlist {
  char name[33];
  dlg_position pos;
  char label[129], error[129], default_[81], option[33], tooltip[512];
  unsigned char allowcat, allowts, varname, nomemory;
};

struct dlg_ctl_spinner {
  char name[33];
  dlg_position pos;
  char label[129], error[129], default_[81], onchange[179], option[33], tooltip[512];
  int32_t min, max;
  unsigned char nomemory;
};

struct dlg_ctl_browse {
  char name[33];
  double buttonwidth;
  dlg_position pos;
  char label[129], error[129], dialogtitle[129], default_[81], onchange[179], option[33],
      tooltip[512];
  unsigned char save;
  char filter[5401], defext[499];
  unsigned char nomemory, multiselect;
};

struct dlg_ctl_exp {
  char name[33];
  double buttonwidth;
  dlg_position pos;
  char label[129], error[129], dialogtitle[129], default_[81], onchange[179], option[33],
      tooltip[512];
  unsigned char nomemory;
};

using dlg_ctl_frame = dlg_ctl_groupbox;

struct dlg_ctl_textbox {
  char name[33];
  dlg_position pos;
  char label[2049];
  int32_t align;
};
