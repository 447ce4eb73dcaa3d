// Option, weight, page and result helpers of the bar, box and histogram
// styles of the older graph command.
#include "graphics/export/gr7share.h"

#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "w/console.h"

namespace {

// name alone (automatic values) or name(list); the list's count.
void axis_list(const char *name, int minlen, uint8_t *autoflag, int32_t *count, double *vals,
               uint8_t *given) {
  // The bare name is tried first and returns at once, so it raises the automatic flag and leaves
  // count and vals untouched. A list that yields no numbers changes nothing, and given stays as it
  // was.
  if (opt_find(name, minlen, false)) {
    *autoflag = 1, *given = 1;
    return;
  }
  const int n = opt_numlist(name, minlen, vals, GR7_AXIS_MAX, true);
  if (n > 0) *count = n, *given = 1;
}

}  // namespace

int gr7_opt_axis(char letter, Gr7Axis *a) {
  auto name = [letter](const char *rest) {
    // The buffer is static and shared by each call of name, so a returned pointer holds its text
    // only until the next call. Names are cut to 15 characters; letter 'y' with "scale" gives
    // "yscale".
    static char buf[16];
    buf[0] = letter;
    int k = 1;
    for (const char *p = rest; *p && k < 15; ++p) buf[k++] = *p;
    buf[k] = '\0';
    return buf;
  };
  double s[2];
  const int n = opt_numlist(name("scale"), 2, s, 2, true);
  if (n == 1) {
    const std::string msg = std::string("option ") + name("scale") + "() incorrectly specified";
    return err_line(msg.c_str(), 198);
  }
  if (n == 2) a->scale_count = 2, a->scale[0] = s[0], a->scale[1] = s[1], a->given = 1;
  axis_list(name("tick"), 2, &a->tick_auto, &a->tick_count, a->tick, &a->given);
  axis_list(name("line"), 3, &a->line_auto, &a->line_count, a->line, &a->given);
  axis_list(name("label"), 3, &a->label_auto, &a->label_count, a->label, &a->given);
  return 0;
}

bool gr7_obs_weight(int32_t obs, double *w) {
  if (!weight_spec.given) {
    *w = 1;
    return true;
  }
  *w = eval_expr_double(&weight_spec.exp, obs);
  // w is stored even when the weight does not count, so a caller must test the result before using
  // it.
  return *w > 0 && !is_missing(*w);
}

bool gr7_obs_if(int32_t obs) { return cmd_touse(obs); }

int gr7_draw_poll() {
  if (gdi_current) flush_graph_display(gdi_current);
  return poll_step();
}

int gr7_post_results(const GraphBox *gbox, const GraphBox *dbox, const Gr7Result *res, int n) {
  // The old results are cleared first, because the posts that follow add to what is there. An
  // early return therefore leaves the earlier results gone. Entry k goes to slot k + 1, and
  // entries beyond the eighth are dropped.
  ret_clear_slots();
  if (int rc = gph_post_gbox(gbox)) return rc;
  if (dbox)
    if (int rc = gph_post_dbox(dbox)) return rc;
  SlotResult slots[8];
  for (int k = 0; k < n && k < 8; ++k) slots[k] = {res[k].name, k + 1, res[k].value};
  return ret_post_slots(slots, n < 8 ? n : 8);
}
