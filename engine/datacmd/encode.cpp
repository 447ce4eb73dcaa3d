// encode turns a string variable into a new long variable of codes whose
// value labels are the texts; decode turns a labelled numeric variable into
// a new string variable of its labels.
#include "engine/datacmd/encode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// Converts between string variables and numeric variables with value labels, one command for each
// direction. Both check the command line first, then add the new variable as the last one, give it
// a value in every observation and copy the variable label. cmd_state.nvars_visible is set to take
// in the new variable only at the end, on success. A failure after the variable was added goes
// through drop_last, directly or by way of the fail lambda, before its code is returned.
int error_line(const std::string &text, int rc) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text(text.c_str());
  out_newline();
  out_class = saved;
  return rc;
}

// The new variable of that name added last; its number or minus the code.
int add_new(const char *name, int type) {
  if (int rc = var_add(name, type)) return -rc;
  return var_table.count;
}

// Undoes add_new by lowering the count, so it is right only while the new variable is still the
// last one.
void drop_last() { --var_table.count; }

void copy_varlabel(int from, int to) {
  char label[128];
  varlab_get_n(from, label, sizeof label);
  if (label[0]) (void)varlab_set(to, label);
}

}  // namespace

int encode_cmd() {
  cmd_state.varlist_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  char gen[VAR_NAME_SIZE + 8] = "", lab[VAR_NAME_SIZE + 8] = "";
  if (!opt_text("generate", 1, gen, sizeof gen)) return err_report(9710);
  if (!opt_text("label", 1, lab, sizeof lab)) return err_report(9710);
  const bool extend = opt_switch("extend", 3, 1) != 0;
  if (parsed_varlist.count != 1) return err_report(103);
  const int sv = parsed_varlist.vars[0];
  if (!type_is_str(var_table.types[sv - 1])) return err_report(107);
  if (!extend && !lab[0]) return error_line("noextend option not allowed without label() option", 198);
  if (int rc = opt_finish()) return rc;
  if (!gen[0]) return err_report(198);
  const int nv = add_new(gen, TYPE_LONG);
  if (nv < 0) return -nv;
  const std::string set_name = lab[0] ? lab : gen;
  if (int rc = name_check(set_name.c_str(), true)) {
    drop_last();
    return rc;
  }
  // Noted before the set is created, so that fail deletes a set made by this command but keeps one
  // that was there before.
  const bool existed = vlab_find(set_name.c_str()) != nullptr;
  auto fail = [&](int rc) {
    if (!existed)
      if (void *s = vlab_find(set_name.c_str())) obj_delete(s);
    drop_last();
    return rc;
  };
  if (!existed && !vlab_create(set_name.c_str(), 0, 0)) return fail(vlab_status());
  // The observations to encode, sorted by their strings, so that new texts
  // get their codes in ascending order of the texts.
  struct Item {
    std::string text;
    int32_t obs;
  };
  std::vector<Item> items;
  char buf[256];
  for (int32_t i = 1; i <= dataset.N; i++) {
    // Missing is stored first, so observations outside the range, not selected, or holding an
    // empty string end up missing.
    data_putnum(nv, i, sys_missing);
    if (i < obs_range.first || i > obs_range.last) continue;
    if (poll_step()) return fail(1);
    if (!cmd_touse(i)) continue;
    data_getstr(sv, i, buf);
    if (buf[0]) items.push_back({buf, i});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
    return strcmp(a.text.c_str(), b.text.c_str()) < 0;
  });
  size_t longest = 0;
  bool unexpected = false;
  std::string prev;
  double code = sys_missing;
  for (size_t k = 0; k < items.size(); k++) {
    const Item &it = items[k];
    // Equal texts are neighbours after the sort, so each distinct text is looked up once and its
    // code reused. With "b", "a", "b" in observations 1 to 3, "a" gets its code first, then one
    // code for "b" goes to observations 1 and 3.
    if (k == 0 || it.text != prev) {
      prev = it.text;
      longest = std::max(longest, it.text.size());
      double v;
      if (!vlab_reverse(vlab_find(set_name.c_str()), it.text.c_str(), &v)) {
        code = v;
      } else if (extend) {
        const int32_t c = vlab_add_next(set_name.c_str(), it.text.c_str());
        // A code of 0 counts as a failure only when vlab_status is nonzero too.
        if (c == 0 && vlab_status()) return fail(vlab_status());
        code = c;
      } else {
        // The loop goes on after an unexpected text, so that each distinct one is printed once
        // under a single heading; the command fails with 459 after the loop.
        if (!unexpected) error_line("Unexpected values encountered:", 0);
        error_line(it.text, 0);
        unexpected = true;
        code = sys_missing;
      }
    }
    data_putnum(nv, it.obs, code);
  }
  if (unexpected) return fail(459);
  // The format is as wide as the longest text, but at least 8: a longest text of 12 characters
  // gives %12.0g, one of 3 gives %8.0g.
  snprintf(var_table.formats[nv - 1], VAR_FORMAT_SIZE, "%%%d.0g", (int)std::max<size_t>(8, longest));
  txt_lcopy(var_table.label_names[nv - 1], set_name.c_str(), VAR_NAME_SIZE);
  copy_varlabel(sv, nv);
  data_touch();
  cmd_state.nvars_visible = nv;
  return 0;
}

int decode_cmd() {
  cmd_state.varlist_mode = 1;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (parsed_varlist.count != 1) return err_report(103);
  const int xv = parsed_varlist.vars[0];
  if (type_is_str(var_table.types[xv - 1])) return err_report(108);
  const std::string set_name = var_table.label_names[xv - 1];
  if (set_name.empty()) return error_line(std::string(var_table.names[xv - 1]) + " not labeled", 182);
  const ValueLabelSet *set = vlab_find(set_name.c_str());
  if (!set) return error_line("value label " + set_name + " not found", 111);
  char gen[VAR_NAME_SIZE + 8] = "";
  if (!opt_text("generate", 1, gen, sizeof gen)) return err_report(9710);
  const int maxlen = opt_int("maxlength", 4, 244);
  if (int rc = chk_intrange("maxlength", maxlen, 1, 244)) return rc;
  if (int rc = opt_finish()) return rc;
  if (!gen[0]) return err_report(198);
  int width = vlab_maxlen(set);
  // The width, which is also the string type passed to add_new, lies between 1 and maxlength. A
  // longest label of 12 with maxlength 5 gives 5, and a longest length of 0 gives 1.
  width = std::min(std::max(width, 1), std::min(244, maxlen));
  const int nv = add_new(gen, width);
  if (nv < 0) return -nv;
  // The first pointer was taken before add_new, so the set is looked up again and not carried
  // across that call.
  set = vlab_find(set_name.c_str());
  char text[300];
  for (int32_t i = 1; i <= dataset.N; i++) {
    text[0] = 0;
    if (i >= obs_range.first && i <= obs_range.last) {
      if (poll_step()) {
        drop_last();
        return 1;
      }
      const double x = data_getnum(xv, i);
      if (cmd_touse(i) && x != sys_missing) (void)vlab_lookup_ok(set, x, text, 247);
    }
    // Cuts labels longer than the new variable. Observations that got no label still hold the
    // empty text set at the top of the loop.
    text[width] = 0;
    data_putstr(nv, i, text);
  }
  copy_varlabel(xv, nv);
  data_touch();
  cmd_state.nvars_visible = nv;
  return 0;
}
