// Variable columns: a move rotates the bytes between the old and the new
// place in every record; a drop slides the tail of every record left over
// each run of marked variables.  Labels and characteristics are keyed by
// name and need nothing here.
#include "engine/core/colmoves.h"

#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/variables.h"

void var_save_entry(VarEntry *out, int v) {
  memcpy(out->name, var_table.names[v - 1], VAR_NAME_SIZE);
  memcpy(out->label_name, var_table.label_names[v - 1], VAR_NAME_SIZE);
  memcpy(out->format, var_table.formats[v - 1], VAR_FORMAT_SIZE);
  out->type = var_table.types[v - 1];
}

void var_restore_entry(int v, const VarEntry *entry) {
  memcpy(var_table.names[v - 1], entry->name, VAR_NAME_SIZE);
  memcpy(var_table.label_names[v - 1], entry->label_name, VAR_NAME_SIZE);
  memcpy(var_table.formats[v - 1], entry->format, VAR_FORMAT_SIZE);
  var_table.types[v - 1] = entry->type;
}

void var_copy_entry(int to, int from) {
  VarEntry e;
  var_save_entry(&e, from);
  var_restore_entry(to, &e);
}

int32_t var_width_sum(int a, int b) {
  int32_t sum = 0;
  for (int v = a; v <= b; ++v) sum += type_width(var_table.types[v - 1]);
  return sum;
}

bool var_move(int from, int to, bool adjust_list) {
  if (from == to) return false;
  if (dataset.N >= dataset.maxobs && data_growobs(1) != 0) return true;
  // The block of variables that shifts one place the other way.
  const int dir = from < to ? -1 : 1;
  const int lo = from < to ? from + 1 : to, hi = from < to ? to : from - 1;
  const int first = from < to ? from : to;  // first variable whose bytes change
  const size_t w = (size_t)type_width(var_table.types[from - 1]);
  const size_t b = (size_t)var_width_sum(lo, hi);
  const size_t start = (size_t)var_table.offsets[first - 1];
  const size_t moved = (size_t)var_table.offsets[from - 1];
  const size_t block = (size_t)var_table.offsets[lo - 1];
  unsigned char *scratch = data_recordptr(dataset.N + 1);
  for (int i = 1; i <= dataset.N; ++i) {
    unsigned char *rec = data_recordptr(i);
    if (dir < 0) {  // block, then the moved variable
      memcpy(scratch, rec + block, b);
      memcpy(scratch + b, rec + moved, w);
    } else {  // the moved variable, then the block
      memcpy(scratch, rec + moved, w);
      memcpy(scratch + w, rec + block, b);
    }
    memcpy(rec + start, scratch, w + b);
  }

  VarEntry saved;
  var_save_entry(&saved, from);
  if (dir < 0)
    for (int v = lo; v <= hi; ++v) var_copy_entry(v - 1, v);
  else
    for (int v = hi; v >= lo; --v) var_copy_entry(v + 1, v);
  var_restore_entry(to, &saved);
  data_setoffsets();

  auto renumber = [&](int v) { return v == from ? to : (v >= lo && v <= hi ? v + dir : v); };
  for (int16_t *s = var_table.sort_list; *s; ++s) *s = (int16_t)renumber(*s);
  if (adjust_list) {
    for (int j = 0; j < var_table.vl_count; ++j) {
      var_table.vl_numbers[j] = renumber(var_table.vl_numbers[j]);
      var_table.vl_pairs[j][1] = renumber(var_table.vl_pairs[j][1]);
    }
  }
  dataset.vars_changed = true;
  return false;
}

bool var_order_list() {
  // Keep the first occurrence of each variable, and its pair with it.
  int n = 0;
  for (int j = 0; j < var_table.vl_count; ++j) {
    int v = var_table.vl_numbers[j];
    bool seen = false;
    for (int q = 0; q < n && !seen; ++q) seen = var_table.vl_numbers[q] == v;
    if (seen) continue;
    var_table.vl_numbers[n] = v;
    memcpy(var_table.vl_pairs[n], var_table.vl_pairs[j], sizeof var_table.vl_pairs[0]);
    ++n;
  }
  var_table.vl_count = n;
  for (int i = 1; i <= n; ++i)
    if (var_move(var_table.vl_numbers[i - 1], i, true)) return true;
  return false;
}

int var_hide_esample() {
  int k = var_table.count;
  int e = var_index_last("(e)");
  if (!e) return k;
  return var_move(e, k, true) ? k : k - 1;
}

// The marker of variable v in the scratch observation differs from flag.
static bool marker_differs(int v, int flag) {
  int s = dataset.N + 1;
  int type = var_table.types[v - 1];
  if (type_is_str(type)) return data_cellptr(v, s)[0] != (unsigned char)('0' + flag);
  return data_getnum(v, s) != (double)flag;
}

int var_last_marked(int v, int flag) {
  for (; v >= 1; --v)
    if (marker_differs(v, flag)) return v;
  return 0;
}

void var_dropmarked() {
  --dataset.N;  // the scratch observation is N + 1 again
  int k = var_last_marked(var_table.count, 1);
  var_table.count = k;
  while (k > 0) {
    int a = var_last_marked(k, 0);
    if (a == 0) break;
    int first = var_last_marked(a - 1, 1) + 1;
    size_t tail = (size_t)var_width_sum(a + 1, k);
    if (tail) {
      size_t to = (size_t)var_table.offsets[first - 1];
      size_t from = (size_t)var_table.offsets[a];
      for (int i = 1; i <= dataset.N; ++i) {
        unsigned char *rec = data_recordptr(i);
        memmove(rec + to, rec + from, tail);
      }
    }
    for (int v = a + 1; v <= k; ++v) var_copy_entry(first + v - a - 1, v);
    k -= a - first + 1;
    var_table.count = k;
    data_setoffsets();
    int s = dataset.N + 1;
    for (int v = first; v <= k; ++v) {
      if (type_is_str(var_table.types[v - 1]))
        data_putstrz(v, s, "0");
      else
        data_putnum(v, s, 0);
    }
  }
  dataset.vars_changed = true;
}
