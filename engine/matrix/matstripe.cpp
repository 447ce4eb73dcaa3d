// Stripe texts of named matrices.  The matrix store keeps no stripes yet,
// so every request answers as a command not written yet.
#include "engine/matrix/matstripe.h"

#include "engine/interp/dispatch.h"

int matrix_stripe_text(char *out, int which) {
  static constexpr const char *names[] = {"rownames",     "colnames",    "roweq",
                                          "coleq",        "rowfullnames", "colfullnames"};
  out[0] = 0;
  return cmd_not_yet(which >= 0 && which < 6 ? names[which] : "matrix stripe");
}
