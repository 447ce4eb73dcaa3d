// Estimation kinds and their result classes, the posted header record, and
// the notes and result names every estimator shares.
#include "engine/matrix/estimation.h"

#include <cstdio>
#include <cstring>

#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/output/output.h"

// Maps est_kind to the layout class that readers of the coefficients branch on, and converts the
// header between PostedHeader and the bytes held in "gamma". Posted objects are looked up by name
// on each call, so no pointer is kept here. est_post sets est_kind and est_tsop only after its
// objects are in place.
int32_t est_kind = 0;
uint8_t est_tsop = 0;

const void *est_posted_b() { return obj_lookup("_b", EST_POSTED_OBJTYPE); }
const void *est_posted_V() { return obj_lookup("VCE", EST_POSTED_OBJTYPE); }

// est_repost takes classes 6 and 7 as posted results; est_post picks kind 19 (class 7) when the
// columns carry equations, else 18 (class 6).
int est_kind_class() {
  switch (est_kind) {
    case 1: case 11: case 12: return 1;
    case 2: return 2;
    case 3: case 4: case 5: case 6: case 8: case 9: case 13: case 14: case 23: return 3;
    case 10: return 4;
    case 15: return 5;
    case 18: return 6;
    case 19: case 24: return 7;
    case 20: return 8;
    case 25: return 9;
    default: return 0;
  }
}

// The name starts at 4 + 4 + 3 = 11 and fills bytes 11 to 67. est_repost patches has_eq directly
// at byte 8, so the offsets must stay in step with it.
void posted_header_pack(const PostedHeader *h, unsigned char *out) {
  memcpy(out, &h->nobs, 4);
  memcpy(out + 4, &h->ncoef, 4);
  out[8] = h->has_eq;
  out[9] = h->has_b;
  out[10] = h->has_v;
  memcpy(out + 11, h->depname, sizeof h->depname);
  out[POSTED_HEADER_SIZE - 1] = 0;
}

void posted_header_unpack(const unsigned char *in, PostedHeader *h) {
  memcpy(&h->nobs, in, 4);
  memcpy(&h->ncoef, in + 4, 4);
  h->has_eq = in[8];
  h->has_b = in[9];
  h->has_v = in[10];
  memcpy(h->depname, in + 11, sizeof h->depname);
  h->depname[sizeof h->depname - 1] = 0;
}

bool est_posted_header(PostedHeader *h) {
  void *g = obj_lookup("gamma", EST_POSTED_OBJTYPE);
  // Unpacking reads all 68 bytes, so a shorter payload counts as no header and leaves *h
  // untouched.
  if (!g || obj_head(g)->size < (uint32_t)POSTED_HEADER_SIZE) return false;
  posted_header_unpack(static_cast<const unsigned char *>(g), h);
  return true;
}

int est_set_cmd(const char *cmd, const char *depvar) {
  if (eret_set_se_global("S_E_cmd", cmd) || eret_set_se_global("S_E_depv", depvar)) return 950;
  if (int rc = eret_replacestr("cmd", cmd)) return rc;
  return eret_replacestr("depvar", depvar);
}

int est_set_cmd_var(const char *cmd, int v) {
  // v is 1-based, so v = 1 reads names[0]; a number outside the table gives an empty name.
  return est_set_cmd(cmd, v >= 1 && v <= var_table.count ? var_table.names[v - 1] : "");
}

void print_plural(int64_t count) { out_text(count == 1 ? " " : "s "); }

void note_missing_gen(int64_t count, bool newline) {
  if (count == 0) return;
  out_class = OUT_TEXT;
  char buf[48];
  snprintf(buf, sizeof buf, "(%lld missing value", (long long)count);
  out_text(buf);
  // Supplies the blank before "generated": 1 gives "value generated)", 2 gives "values
  // generated)".
  print_plural(count);
  out_text("generated)");
  if (newline) (void)out_newline();
}
