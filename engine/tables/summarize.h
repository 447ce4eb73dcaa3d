// summarize: observations, mean, standard deviation, minimum and maximum of
// each variable of a list, with weights and under by, as a table and as
// r() results and the numbered result slots.
#pragma once

// summarize [varlist] [if] [in] [weight] [, detail meanonly format
// separator(#)]: aweights, fweights and iweights.  Returns the parse and
// option codes, 401 or 402 for a bad weight, 1 on Break; r() is cleared
// on any failure.
[[nodiscard]] int summarize_cmd();

// Every element of the parsed variable list in turn; r() holds the last
// one's results.  A time-series-operated element is summarised through a
// scratch copy of its values, dropped again after it.
[[nodiscard]] int summarize_vars(bool format, bool meanonly, int separator);
// Element i: two passes (one with meanonly, for an empty sample or a
// missing mean), the table row and the results.
[[nodiscard]] int summarize_var(int i, bool format, bool meanonly, int separator);
// The rule under the header before element i when i % separator == 0
// (separator 0: before the first only); 79 wide with the Weight column,
// else 70.  Returns the pending Break code.
int summarize_sepline(int separator, int i, bool wide);
// The value in the format and two blanks, in the result class.
int summarize_cell(const char *format, double value);
