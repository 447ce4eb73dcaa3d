// The older graph command (graph7, gr7, graph before version 8, and plot):
// what every older style shares of the command line, the saving() file
// the page is written to, and the hand-over to the style an option picks.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdremember.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7files.h"
#include "graphics/export/gr7matrix.h"
#include "graphics/export/gr7oneway.h"
#include "graphics/export/gr7pie.h"
#include "graphics/export/gr7ranges.h"
#include "graphics/export/gr7share.h"
#include "graphics/export/gr7textplot.h"
#include "graphics/export/gr7twoway.h"

namespace {

struct Gr7Style {
  const char *word;
  int minlen;
  int (*draw)();
};

// Tested in this order; the first present wins.
constexpr Gr7Style STYLES[] = {
    {"twoway", 1, gr7_twoway},    {"oneway", 1, gr7_oneway}, {"matrix", 1, gr7_matrix},
    {"box", 1, gr7_boxplot},      {"bar", 2, gr7_bar},       {"pie", 1, gr7_piechart},
    {"star", 2, gr7_star},        {"histogram", 2, gr7_histogram},
};

const Gr7Style &style_of(const Gr7Style *twoway, const Gr7Style *histogram) {
  for (const Gr7Style &s : STYLES)
    if (opt_switch(s.word, s.minlen, 0) == 1) return s;
  return parsed_varlist.count == 1 ? *histogram : *twoway;
}

int graphical() {
  const bool by = cmd_state.by_pass != 0;
  if (by) opt_reset();
  int *scratch[] = {&gr7_sort_var, &gr7_band_var};
  for (int *s : scratch) {
    const int v = var_add_delete(TYPE_LONG, false);
    if (v < 0) return -v;
    *s = v;
  }
  if (int rc = ts_make_vars()) return rc;
  gr7_xsize = 6, gr7_ysize = 4;
  if (int rc = gr7_opt_size(&gr7_xsize, &gr7_ysize)) return rc;
  bool saving = false;
  if (!gph_old_open) {
    char file[TOK_FILENAME_MAX + 1] = "";
    const int sv = opt_saving(2, file, true);
    if (sv && by) return err_report(190);
    if (sv) {
      if (int rc = gr7_saving_begin(file, sv == 2)) return rc;
      saving = true;
    }
  }
  int rc = style_of(&STYLES[0], &STYLES[7]).draw();
  // The file is put in place at the style's page end, or here; either
  // says why it could not be.
  if (saving) {
    if (gr7_saving_open) (void)gr7_saving_end(rc != 0);
    if (rc == 0) rc = gr7_saving_rc;
  }
  if (gph_old_open) gph_window_blit(gdi_current);
  if (by) (void)output_more();
  return rc;
}

}  // namespace

int gr7_command(bool is_graph) {
  if (is_graph && cmd_state.by_pass != 2)
    if (int rc = cmd_remember("graph")) return rc;
  const bool graph_path = is_graph || !plot;
  if (graph_path) {
    tok_state at;
    tok_save(&at);
    if (std::strcmp(tok_next(tok_chars_std), "using") == 0) return gr7_using();
    tok_restore(&at);
  }
  cmd_state.varlist_mode = 1;
  cmd_state.if_mode = 0;
  cmd_state.in_mode = 0;
  cmd_state.by_mode = 0;
  // The text picture takes no time-series operators.
  cmd_state.tsop_mode = graph_path ? 0 : 3;
  cmd_state.options_mode = 0;
  cmd_state.weight_mode = graph_path ? 0 : 3;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_IW;
  if (int rc = cmd_parse()) return rc;
  if (!graph_path) return gr7_text_plot();
  return graphical();
}

int graph7_cmd() { return gr7_command(true); }
int plot_cmd() { return gr7_command(false); }
