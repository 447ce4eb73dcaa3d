// ereturn local|scalar|matrix|list|clear|display|post|repost (under version
// < 8.0 the command estimates).  Setting single e() values needs an e-class
// program; posting, clearing and listing work anywhere.
#include "engine/matrix/ereturn.h"

#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/maccmds.h"
#include "engine/interp/results.h"
#include "engine/interp/returncmd.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estholds.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matdecomp.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// Callers hand a nonzero result straight back, so under any other results class the command ends
// with error 152 before the rest of its line is read.
int need_eclass() { return prog_results_class == RCLASS_E ? 0 : err_report(152); }

// ereturn scalar NAME = exp
int ereturn_scalar() {
  if (int rc = need_eclass()) return rc;
  char name[NAME_MAX_LEN + 1];
  double value;
  // Name and value are both parsed before anything is stored, so a failed parse leaves e() as it
  // was.
  if (int rc = res_scalar_parse(name, &value)) return rc;
  return eret_replacenum(name, value);
}

int ereturn_clear() {
  // An extra word is refused before the clearing, so a mistyped line keeps the results in force.
  if (tok_next(tok_chars_std)[0]) return err_report(198);
  (void)est_clear(true);
  return 0;
}

}  // namespace

int ereturn_cmd() {
  const char *tok = tok_next(tok_chars_std);
  if (match_abbrev(tok, "list", 2)) return res_list_cmd(RES_E);
  if (match_abbrev(tok, "local", 3)) {
    if (int rc = need_eclass()) return rc;
    return macro_define_cmd(MACDEF_ERETURN);
  }
  if (match_abbrev(tok, "scalar", 3)) return ereturn_scalar();
  if (match_abbrev(tok, "matrix", 3)) {
    if (int rc = need_eclass()) return rc;
    return ret_matrix_cmd(1);
  }
  if (match_abbrev(tok, "clear", 5)) return ereturn_clear();
  if (match_abbrev(tok, "display", 2)) return mat_mlout_cmd();
  if (match_abbrev(tok, "post", 4)) return est_post_cmd();
  if (match_abbrev(tok, "repost", 6)) return est_repost_cmd();
  // The older name takes the held-estimates subcommands as well.
  if (version < 800) {
    // No token is read after tok, so the subcommand goes on from the word that follows it. False
    // leaves out its own "clear", which was matched above.
    const int rc = est_hold_subcmd(tok, false);
    // -1 means the word is no held-estimates subcommand, or is empty, and falls through to error
    // 198; any other code, 0 included, is the outcome of one that ran.
    if (rc != -1) return rc;
  }
  return err_report(198);
}
