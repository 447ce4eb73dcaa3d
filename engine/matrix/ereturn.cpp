// ereturn local|scalar|matrix|list|clear|post.  Posting from a program
// needs the eclass results class; the listing works anywhere.
#include "engine/matrix/ereturn.h"

#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/maccmds.h"
#include "engine/interp/results.h"
#include "engine/interp/returncmd.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"

namespace {

int need_eclass() { return prog_results_class == RCLASS_E ? 0 : err_report(152); }

// ereturn scalar NAME = exp
int ereturn_scalar() {
  char name[NAME_MAX_LEN + 1];
  double value;
  if (int rc = res_scalar_parse(name, &value)) return rc;
  return eret_replacenum(name, value);
}

// ereturn post without a coefficient vector: a new, empty set of e()
// results.  Posting b and V needs the matrix store.
int ereturn_post() {
  const char *tok = tok_next(tok_chars_std);
  if (tok[0] && strcmp(tok, ",") != 0) return ret_matrix_cmd(1);
  if (tok[0]) return err_report(198);
  eret_clear();
  return 0;
}

int ereturn_clear() {
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  eret_clear();
  return 0;
}

}  // namespace

int ereturn_cmd() {
  const char *tok = tok_next(tok_chars_std);
  if (match_abbrev(tok, "list", 2)) return res_list_cmd(RES_E);
  int (*post)() = match_abbrev(tok, "local", 3)    ? +[] { return macro_define_cmd(MACDEF_ERETURN); }
                  : match_abbrev(tok, "scalar", 3) ? ereturn_scalar
                  : match_abbrev(tok, "matrix", 3) ? +[] { return ret_matrix_cmd(1); }
                  : match_abbrev(tok, "clear", 5)  ? ereturn_clear
                  : match_abbrev(tok, "post", 4)   ? ereturn_post
                                                   : nullptr;
  if (!post) return err_report(198);
  if (int rc = need_eclass()) return rc;
  return post();
}
