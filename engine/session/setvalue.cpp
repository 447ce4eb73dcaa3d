// Settings and the log as texts for the extended macro functions `set` and
// `log`: a fixed list of settings, each written the way `set` reads it.
#include "engine/session/setvalue.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/text.h"
#include "engine/expr/random.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/logcmd.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// The paragraph that the log function and `: set log` print from version
// 7 on, in the error class; the function then fails with 198.
int log_removed() {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  (void)out_qtag(
      "{p}The :log extended macro function works under version\n"
      "control but has been removed from Nuvra 7.  Modern\n"
      "programs obtain information about the current log using\n"
      "the returned values from the\n"
      "{help log} and {help cmdlog} commands.\n"
      "{p_end}\n");
  out_class = saved;
  return 198;
}

// 0 when the rest of the line is empty, else 198 with its message.
int nothing_follows() { return tok_next(tok_chars_std)[0] ? err_report(198) : 0; }

void put_text(char *out, const char *text) { txt_lcopy(out, text, (int)line_bufsize); }
void put_int(char *out, int32_t v) { snprintf(out, (size_t)line_bufsize, "%d", (int)v); }
void put_flag(char *out, bool on) { put_text(out, on ? "on" : "off"); }

// The old forms `display linesize`, `display pagesize` and the same after
// `log`: the word after the name picks the size.
int output_size(char *out) {
  const std::string what = tok_next(tok_chars_std);
  int32_t v;
  if (what == "linesize") v = linesize;
  else if (what == "pagesize") v = pagesize;
  else return err_report(198);
  if (int rc = nothing_follows()) return rc;
  put_int(out, v);
  return 0;
}

struct ValueRow {
  const char *name;
  void (*write)(char *out);
};

constexpr ValueRow value_rows[] = {
    {"adosize", [](char *o) { put_int(o, adosize); }},
    {"beep", [](char *o) { put_flag(o, beep); }},
    {"graphics", [](char *o) { put_flag(o, graphics); }},
    {"matsize", [](char *o) { put_int(o, matsize); }},
    {"tovicache", [](char *o) { put_int(o, tovicache); }},
    {"maxiter", [](char *o) { put_int(o, maxiter); }},
    {"more", [](char *o) { put_int(o, more); }},
    {"profiling", [](char *o) { put_flag(o, profiling); }},
    {"rmsg", [](char *o) { put_flag(o, rmsg); }},
    {"textsize", [](char *o) { put_int(o, textsize); }},
    {"trace", [](char *o) { put_flag(o, trace); }},
    {"virtual", [](char *o) { put_flag(o, virtual_); }},
    {"linesize", [](char *o) { put_int(o, linesize); }},
    {"pagesize", [](char *o) { put_int(o, pagesize); }},
    {"level", [](char *o) {
       char buf[34];
       put_text(o, level_format(buf, level));
     }},
    {"type", [](char *o) { put_text(o, type_name(type)); }},
    {"logtype", [](char *o) { put_text(o, logtype == 1 ? "text" : "qtag"); }},
    {"dp", [](char *o) { put_text(o, dp ? "comma" : "period"); }},
    {"tovifavor", [](char *o) { put_text(o, tovifavor ? "speed" : "space"); }},
    {"seed", [](char *o) {
       char buf[RNG_STATE_SIZE];
       put_text(o, rng_state_string(buf));
     }},
};

}  // namespace

int set_value_text(char *out) {
  out[0] = 0;
  const std::string name = tok_next(tok_chars_std);
  if (version < 700 && (name == "display" || name == "log")) return output_size(out);
  if (name == "log") return log_removed();
  for (const ValueRow &row : value_rows) {
    if (name != row.name) continue;
    if (int rc = nothing_follows()) return rc;
    row.write(out);
    return 0;
  }
  return err_report(198);
}

int set_log_text(char *out) {
  out[0] = 0;
  if (version >= 700) return log_removed();
  const std::string word = tok_next(tok_chars_std);
  const char *path = "";
  const int state = log_unnamed_state(&path);
  if (word.empty()) {
    if (state != 0) put_text(out, path);
    return 0;
  }
  if (word != "on") return err_report(198);
  if (int rc = nothing_follows()) return rc;
  put_flag(out, state == 1);
  return 0;
}
