// Row and column stripes of named matrices as texts: names, equations and
// full names, for the extended macro functions.
#pragma once

enum : int {
  MAT_ROWNAMES,
  MAT_COLNAMES,
  MAT_ROWEQ,
  MAT_COLEQ,
  MAT_ROWFULLNAMES,
  MAT_COLFULLNAMES,
};

// Reads a matrix name from the tokenizer and writes the stripe text of kind
// which into out (a line buffer).  Answers as a command not written yet
// until matrices keep their stripes.
[[nodiscard]] int matrix_stripe_text(char *out, int which);
