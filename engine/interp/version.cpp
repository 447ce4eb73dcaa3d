// The modern-missing flag, the version prefix and the version command.
#include "engine/interp/version.h"

#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

unsigned char modern_missing = 1;

int version_prefix(int32_t v, bool missing) {
  if (strcmp(tok_next(tok_chars_std), ":") != 0) return err_report(198);
  int32_t saved_version = version;
  unsigned char saved_missing = modern_missing;
  version = v;
  modern_missing = missing ? 1 : 0;
  cmd_set_word(tok_next(tok_chars_std));
  int rc = cmd_dispatch();
  version = saved_version;
  modern_missing = saved_missing;
  return rc;
}

void version_print(int32_t v) {
  char buf[OUT_MSGBUF_SIZE];
  if (v % 100 != 0) {
    numfmt_number_to(buf, "%11.0g", v / 100.0);
    const char *p = buf;
    while (*p == ' ') p++;
    out_text(p);
  } else {
    snprintf(buf, sizeof buf, "%d.0", (int)(v / 100));
    out_text(buf);
  }
}

int version_too_new(int32_t v) {
  out_class = OUT_ERROR;
  out_text("this is version ");
  version_print(1000);
  out_text(" of Nuvra; it cannot run version ");
  version_print(v);
  out_text(" programs");
  out_newline();
  return 9;
}

// One or two digits, optionally "." and one or two more: the version in
// hundredths; -1 for any other shape.
static int32_t parse_version(const char *t) {
  auto digits = [&](int32_t *value) {
    int n = 0;
    *value = 0;
    while (t[n] >= '0' && t[n] <= '9' && n < 3) *value = *value * 10 + (t[n++] - '0');
    t += n;
    return n;
  };
  int32_t whole, frac = 0;
  const int n = digits(&whole);
  if (n < 1 || n > 2) return -1;
  if (*t == '.') {
    t++;
    const int k = digits(&frac);
    if (k < 1 || k > 2) return -1;
    if (k == 1) frac *= 10;  // 8.1 is 810, 8.12 is 812
  }
  if (*t) return -1;
  return whole * 100 + frac;
}

// The position of the first ':' in text, or null.
static const char *colon_in(const char *text) { return strchr(text, ':'); }

int version_cmd() {
  if (!executing) {
    const char *colon = colon_in(tok_rest());
    if (!colon) return 0;
    tok_set(colon + 1);
    cmd_set_word(tok_next(tok_chars_std));
    return cmd_dispatch();
  }
  const char *tok = tok_next(tok_chars_name);
  if (tok[0] == '\0') {
    out_class = OUT_TEXT;
    out_text("version ");
    version_print(version);
    if (version < 800 && modern_missing) out_text(" (with modern treatment of missing values)");
    out_newline();
    return 0;
  }
  const int32_t v = parse_version(tok);
  if (v < 0) return err_report(198);
  if (v < 100 || v > 1000) return version_too_new(v);
  const char *next = tok_next(tok_chars_std);
  if (next[0] == '\0') {
    version = v;
    modern_missing = v >= 800 ? 1 : 0;
    return 0;
  }
  if (strcmp(next, ":") == 0) {
    tok_unget();
    return version_prefix(v, v >= 800);
  }
  if (strcmp(next, ",") != 0) return err_report(198);
  // Options, parsed from the text up to a ':'.
  tok_unget();
  const char *start = tok_rest();
  const char *colon = colon_in(start);
  const size_t n = colon ? (size_t)(colon - start) : strlen(start);
  char *opts = achar_alloc(n + 1);
  if (!opts) return err_report(9710);
  memcpy(opts, start, n);
  opts[n] = '\0';
  tok_set(opts);
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  int rc = cmd_parse();
  const bool keep_missing = rc == 0 && opt_switch("missing", 3, 0) == 1;
  if (rc == 0) rc = opt_finish();
  achar_release(opts);
  tok_set(colon ? colon : start + n);
  if (rc) return rc;
  const bool missing = keep_missing ? modern_missing != 0 : v >= 800;
  if (colon) return version_prefix(v, missing);
  version = v;
  modern_missing = missing ? 1 : 0;
  return 0;
}
