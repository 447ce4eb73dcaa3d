// The estimation sample of a command: the marker "(e)" that posted results
// keep, the byte marker of the observations a command uses (built from its
// range, if, variable list and weights), the long outcome marker and the
// weight work variable of the estimators, and the filter of estimators'
// return codes under by.
#pragma once
#include <cstdint>

// The work variables of the last mark_sample (0 none): the byte marker
// ("(e)" or a scratch variable), the long outcome marker (0 excluded, 1 for
// a dependent variable of 0, 2 for any other value) and, when weights were
// given, the double variable that holds each observation's weight (0 for
// excluded observations).
extern int sample_marker_var;
extern int sample_outcome_var;
extern int sample_weight_var;
// The observations the last mark_sample marked (its range): outside them
// its markers hold 0, or, in the later groups of a by-loop of a built-in
// command, the scratch ones hold whatever they held before, so that
// readers of the sample go over these observations alone.
extern int32_t sample_first, sample_last;

// Set by the accumulation of the matrix command: mark_sample then keeps a
// sample of any size, and the cross-product accumulation returns right
// after accumulating.
extern bool accum_nocheck;

// Makes "(e)" the sample marker: an existing variable of that name is used;
// else, when the dataset has variables or observations, "(e)" is added as a
// byte variable of zeros and kept when the command ends.  Nothing is made
// for an empty dataset.  0 or the code of adding the variable.
[[nodiscard]] int esample_create();
// The start every estimation command shares: the numbered result slots
// cleared, "(e)" made, the line parsed with weights of weight_types, options,
// by and (when tsops) time-series operators allowed, and options matched
// again in later by-groups.  *have_list tells whether variables were given;
// a line without them is a replay, refused under by with 190.
[[nodiscard]] int est_parse_start(int weight_types, bool tsops, bool *have_list);

// Marks the sample into "(e)" (use_e 1, after esample_create) or a scratch
// byte variable (use_e 0); mode 3 also fills the long outcome marker.
// Observations outside the range, failing if, missing in an element of the
// variable list or in extra_a, extra_b (an empty string when it is a string
// variable) or extra_c, or with a missing or non-positive weight (an
// iweight of 0) are 0.  401 for a noninteger frequency weight; 2000 after
// "no observations" or "insufficient observations" when fewer than two are
// kept (with iweights, when their sum is not positive) unless
// accum_nocheck; the code of adding a variable; 1 on Break.
[[nodiscard]] int mark_sample(int use_e, int mode, int extra_a, int extra_b, int extra_c);

// Sets byte marker "(e)" (variable e) to 0 in observations from..to.  In a
// by-loop of a built-in command "(e)" has been 1 only where earlier groups
// marked it since the loop wrote it whole, so only those observations are
// written again; esample_marked notes each range that may get 1s.
void esample_zero(int e, int32_t from, int32_t to);
void esample_marked(int e, int32_t first, int32_t last);

// A negative code becomes 2000; under by 2000 and 2001 (a negative code
// too) become 0, so that the other groups go on.
[[nodiscard]] int est_rc_byok(int rc);
