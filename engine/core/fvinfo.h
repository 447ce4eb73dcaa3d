// Factor-variable information: a parsed term table turned into data.  The
// sample size and sum of weights, the mean of each variable term, the
// levels of each factor and the level combinations of each interaction
// with their shares, and the columns (implicit variables) through which a
// command reads the list; also the fvdescribe command that reports them.
#pragma once
#include <cstdint>

#include "engine/interp/fvlist.h"

// Makes a scratch variable of each operated variable term over the
// command's range and points the term at it.  Break status, or the code of
// adding a variable.
[[nodiscard]] int fv_make_operated(FvToc *toc);
// Refills the command's variable list from the terms not omitted once
// operated terms were made; 103 when it is full.
[[nodiscard]] int fv_rebuild_varlist(FvToc *toc);
// Counts the sample (the observations of the range marked in the sample
// marker) and tabulates every term; stage 4.  451 for a factor with a
// noninteger value, 950, or the Break status.
[[nodiscard]] int fv_levels(FvToc *toc);
// Builds the columns of variable terms; stage 5.  1 after the message for
// factor and interaction terms (their columns are not built), 908 when the
// columns would reach matsize, 950.
[[nodiscard]] int fv_build_ivars(FvToc *toc);
// Omits active column k: it moves to the end of the active columns.  k
// equal to the number of active columns does nothing; 198 after "internal
// error in factor variable routine" for any other k out of range.
[[nodiscard]] int fv_omit(FvToc *toc, int k);

// Column k: its value at obs, its term's mean, and that mean times the sum
// of weights; missing for columns that are not variables.
double fv_ivar_value(const FvToc *toc, int k, int32_t obs);
double fv_ivar_mean(const FvToc *toc, int k);
double fv_ivar_total(const FvToc *toc, int k);

// OPS.name of a term or column, or the variable's own name (a work buffer).
const char *fv_termname(const FvTerm *t);
const char *fv_ivarname(const FvIvar *c);

// The report of fvdescribe.
void fv_report(const FvToc *toc);
// fvdescribe varlist [if] [in] [weight] [, implicit]
[[nodiscard]] int fvdescribe_cmd();
