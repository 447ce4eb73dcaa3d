// The version command, the version prefix and the messages for versions
// that this release cannot run.
#include "engine/interp/version.h"

#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/cells.h"
#include "engine/core/options.h"
#include "engine/expr/dates.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

unsigned char modern_missing = 1;

// The release's own version (times 100) and the addresses of its links.
constexpr int32_t VERSION_OWN = 1000;
// The release date of this executable.
static constexpr const char *VERSION_BORN = "26 Jun 2007";
static constexpr const char *SITE_LINK = "{browse \"http://www.nuvra.com\"}";
static constexpr const char *UPDATES_LINK = "{browse \"http://www.nuvra.com/updates/\"}";

int version_prefix(int32_t v, bool missing) {
  if (strcmp(tok_next(tok_chars_std), ":") != 0) return err_report(198);
  const int32_t saved_version = version;
  const unsigned char saved_missing = modern_missing;
  version = v;
  modern_missing = missing ? 1 : 0;
  cmd_set_word(tok_next(tok_chars_std));
  const int rc = cmd_dispatch();
  version = saved_version;
  modern_missing = saved_missing;
  return rc;
}

void version_print(int32_t v) {
  char buf[OUT_MSGBUF_SIZE];
  if (v % 100 != 0) {
    numfmt_number_to(buf, "%11.0g", v / 100.0);
    const char *p = buf;
    while (*p == ' ') ++p;
    out_text(p);
  } else {
    snprintf(buf, sizeof buf, "%d.0", v / 100);
    out_text(buf);
  }
}

void update_notice(int32_t v) {
  out_qtag("{p 5 5 2}\nA free update");
  if (v) {
    out_qtag(" to version\n");
    version_print(v);
  }
  out_qtag(" is available; type {nuvra update} and follow\nthe instructions, or visit\n");
  out_qtag(UPDATES_LINK);
  out_qtag(".\nIf you are not connected to the Internet,\nyou can contact Halvex to obtain\n"
           "the latest version.\n{p_end}\n");
}

int version_too_new(int32_t v) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text("this is version ");
  version_print(VERSION_OWN);
  out_text(" of Nuvra; it cannot run version ");
  version_print(v);
  out_text(" programs");
  out_newline();
  if (v / 100 == VERSION_OWN / 100) {
    update_notice(v);
  } else {
    out_qtag("{p 5 5 2}\nYou can purchase the latest version of Nuvra by visiting\n");
    out_qtag(SITE_LINK);
    out_qtag(".\n{p_end}\n");
  }
  out_class = saved;
  return 9;
}

// "8", "8.1", "10.12": one or two digits, optionally a point and one or two
// digits, read in hundredths; -1 for any other shape.
static int32_t parse_version_number(const char *t) {
  int32_t whole = 0, frac = 0;
  int i = 0;
  // Digits past the second are counted but not added: the shape is refused
  // then, and a long run of them must not overflow first.
  for (; t[i] >= '0' && t[i] <= '9'; ++i)
    if (i < 2) whole = whole * 10 + (t[i] - '0');
  if (i < 1 || i > 2) return -1;
  if (t[i] == 0) return whole * 100;
  if (t[i] != '.') return -1;
  const int start = ++i;
  for (; t[i] >= '0' && t[i] <= '9'; ++i)
    if (i - start < 2) frac = frac * 10 + (t[i] - '0');
  const int nd = i - start;
  if (t[i] != 0 || nd < 1 || nd > 2) return -1;
  return whole * 100 + (nd == 1 ? frac * 10 : frac);
}

static void show_version() {
  ret_clear_slots();
  ret_result_slots[1] = version / 100.0;
  out_class = OUT_TEXT;
  out_text("version ");
  version_print(version);
  if (version < 800 && modern_missing) out_text(" (with modern treatment of missing values)");
  out_newline();
}

// born(date): a program written for a release newer than this one is
// refused with 9 and the update notice; a date that does not read is 198.
static int version_born_check(const char *born) {
  const double d = date_parse(born, "dmy", sys_missing);
  const unsigned char saved = out_class;
  int rc = 0;
  out_class = OUT_ERROR;
  if (is_missing(d)) {
    out_text("\"");
    out_text(born);
    out_text("\" invalid date");
    out_newline();
    rc = 198;
  } else if (d > date_parse(VERSION_BORN, "dmy", sys_missing)) {
    out_text("you must update the Nuvra executable to run this program");
    out_newline();
    update_notice(0);
    rc = 9;
  }
  out_class = saved;
  return rc;
}

// The options of a version line, the line cut at its ':' meanwhile.
static int version_options(int32_t v) {
  char *rest = const_cast<char *>(tok_rest());
  char *colon = strchr(rest, ':');
  if (colon) *colon = 0;
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  tok_pushback(",");
  int rc = cmd_parse();
  bool keep_missing = false;
  if (rc == 0) {
    keep_missing = opt_switch("missing", 3, 0) != 0;
    char born[81] = "";
    if (!opt_string("born", 4, born, sizeof born, 80)) rc = 9710;
    if (rc == 0) rc = opt_finish();
    if (rc == 0 && born[0]) rc = version_born_check(born);
  }
  if (colon) {
    *colon = ':';
    tok_set(colon);
  }
  if (rc) return rc;
  const bool missing = keep_missing ? modern_missing != 0 : v >= 800;
  if (colon) return version_prefix(v, missing);
  version = v;
  modern_missing = missing ? 1 : 0;
  return 0;
}

int version_cmd() {
  if (!executing) {
    const char *colon = strchr(tok_rest(), ':');
    if (!colon) return 0;
    tok_set(colon + 1);
    cmd_set_word(tok_next(tok_chars_std));
    return cmd_dispatch();
  }
  const char *tok = tok_next(tok_chars_name);
  if (!tok[0]) {
    show_version();
    return 0;
  }
  const int32_t v = parse_version_number(tok);
  if (v < 0) return err_report(198);
  if (v < 100 || v > VERSION_OWN) return version_too_new(v);
  tok = tok_next(tok_chars_std);
  if (!tok[0]) {
    version = v;
    modern_missing = v >= 800 ? 1 : 0;
    return 0;
  }
  if (strcmp(tok, ":") == 0) {
    tok_unget();
    return version_prefix(v, v >= 800);
  }
  if (strcmp(tok, ",") == 0) return version_options(v);
  return err_report(198);
}
