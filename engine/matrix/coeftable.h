// Row labels of tables that label their rows by variables or matrix stripe
// elements: the name in a stub of fixed width ending in the vertical rule,
// with the operator rows of time-series-operated variables.
#pragma once

struct StripeElement;

// Prints the label of one table row in the text class, the line left open.
// With count -1 the row is element index (0-based) of the command's
// variable list; rows of a stripe are labelled once the stripe store
// exists (a stripe passed now prints nothing).  The name, shortened to 12
// columns, ends at column width - 2 and " {c |}" follows.  When the list
// holds operated variables, a variable's operators get rows of their own
// (an unoperated one "--."), the name printed once over a run of rows that
// share it.  Returns the pending Break code.
int ctab_row_label(const StripeElement *stripe, int index, int count, int width);
