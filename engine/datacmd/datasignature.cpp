// _datasignature: parses the variables, the range and the sample, computes
// the signature through the core's checksum and stores its text.
#include "engine/datacmd/datasignature.h"

#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/datasig.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"

// Turns the parsed variables, range and sample into one call of sig_compute and stores the
// formatted signature in r(datasignature). The sample reaches that call as the number of a byte
// variable, taken from e(sample) or filled here from the if condition. Options and sample are
// checked before r() is cleared, so a refused command keeps the earlier results.
int datasignature_cmd() {
  cmd_state.varlist_mode = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const bool dflt = opt_switch("default", 1, 1) != 0;
  const bool esample = opt_switch("esample", 1, 0) != 0;
  const bool fast = opt_switch("fast", 1, 0) != 0;
  const bool names = opt_switch("names", 1, 1) != 0;
  if (int rc = opt_finish()) return rc;
  std::vector<int32_t> list;
  if (parsed_varlist.given || dflt)
    list.assign(parsed_varlist.vars.begin(), parsed_varlist.vars.begin() + parsed_varlist.count);

  // 0 means no marker variable, so the range alone selects the observations.
  int32_t marker = 0;
  if (esample) {
    if (obs_range.if_given) {
      out_line_in(OUT_ERROR, {"if may not be combined with option esample"});
      return 198;
    }
    marker = var_index_last("(e)");
    if (marker <= 0) {
      out_line_in(OUT_ERROR, {"e(sample) not found"});
      return 111;
    }
    if (var_table.types[marker - 1] != TYPE_BYTE) return err_report(9222);
  } else if (obs_range.if_given) {
    // The condition is evaluated once per observation into a new byte variable, 1 for included and
    // 0 for not. A negative result is a negated error code.
    marker = var_add_delete(TYPE_BYTE, false);
    if (marker < 0) return -marker;
    for (int32_t i = obs_range.first; i <= obs_range.last; ++i)
      data_putnum(marker, i, cmd_touse(i) ? 1 : 0);
  }

  rret_clear();
  DataSignature sig;
  sig.with_names = names ? 1 : 0;
  if (sig_compute(&sig, list.data(), (int32_t)list.size(), obs_range.first, obs_range.last,
                  marker, !fast))
    return err_report(909);
  char text[SIG_TEXT_SIZE];
  sig_format(text, sizeof text, sig);
  if (int rc = rret_setstr("datasignature", text)) return rc;
  // The result is stored by now, so quieter output levels lose only the display.
  if (out_threshold < 3) {
    const unsigned char cls = out_class;
    out_class = OUT_TEXT;
    out_spaces(2);
    out_class = OUT_RESULT;
    out_text(text);
    out_newline();
    out_class = cls;
  }
  return 0;
}
