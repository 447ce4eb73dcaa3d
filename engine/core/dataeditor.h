// The Data Editor's back end: the operations the editor window asks of the
// dataset (typing into cells, adding rows and columns, dropping, renaming,
// labels, formats, sorting), each done whole or rolled back, shown as a
// stop box when it fails, and echoed as "- " commands when asked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Permission bits of ed_begin.
enum : int { ED_ECHO = 1, ED_EDIT = 2, ED_DROP = 8, ED_SORT = 16 };
// Change bits the operations return for the window's refresh.
enum : int { ED_CELLS = 1, ED_ATTRS = 2, ED_OBS = 4, ED_NEWCOL = 8, ED_FAILED = 128 };

// What ed_preserve keeps for the window: its four integers (its view) and
// the column map.
struct EdPreserved {
  int32_t view[4] = {};
  std::vector<int32_t> columns;
};

// Starts editing with the permission bits: the columns are the variables of
// the current variable list; the level's preserve is set aside.
void ed_begin(int bits);
// Ends editing: the editor's own snapshot is discarded and the level's
// preserve is put back.
void ed_end();
// Variables above keep go, with the sort keys from the first of them on.
void ed_cut_vars(int32_t keep);
// The k-th free name var<n>, n counting from the variable count plus one:
// the name a variable typed into the k-th column after the list would get.
std::string ed_new_var_name(int k);
// The variable numbers the columns show (column 1 first).
const std::vector<int32_t> &ed_columns();
// The window's new order of the columns (some may be left out).
void ed_set_columns(const std::vector<int32_t> &columns);

// Columns and observations count from 1.  Each returns the change bits of
// what it did, 0 when nothing was done or a failure was shown.
int ed_dropvar(int col);
int ed_dropobs(int32_t obs);
int ed_dropif(int col, int32_t obs, const char *text);
int ed_setcell(int col, int32_t obs, const char *old_text, const char *new_text);
// No echo and no box for a text refused by a numeric column: *refused is 2
// for that, 1 for any other failure, 0 on success.
int ed_setcell_quiet(int col, int32_t obs, int *refused, const char *old_text,
                     const char *new_text);
int ed_rename(int col, const char *name);
int ed_varlabel(int col, const char *label);
int ed_format(int col, const char *format);
int ed_sort(int col);

// Preserves the data for the editor (a copy it made before is discarded
// first), keeping the four integers and the column map in state; true when
// the snapshot could not be taken (after its stop box).
bool ed_preserve(EdPreserved *state, int32_t a, int32_t b, int32_t c, int32_t d);
// Brings the editor's snapshot back, keeping it, and gives back the four
// integers and the column map; 3, or 0 when there is none or it failed.
int ed_restore(EdPreserved *state, int32_t *a, int32_t *b, int32_t *c, int32_t *d);

// Observations whose value in the column's variable equals the one in obs;
// 0 when the column or the observation lies beyond the data.
int32_t ed_countequal(int col, int32_t obs);
