// The summary record of a linear regression, kept as the posted object
// "regress": the analysis-of-variance figures, the degrees of freedom and
// the dependent variable.  Copied in and out of the object as one block
// (also by the anova engine and _huber), so every field has a fixed width.
#pragma once
#include <cstdint>

struct RegressSummary {
  double sum_y;     // sum of w y
  double yy;        // centred sum of squares of y, or the raw sum of w y^2
  double rss;       // residual sum of squares
  double tss;       // total sum of squares
  double mss;       // model sum of squares
  double mse;       // residual mean square, the scale of the posted variance
  double r2;
  double r2_a;
  double F;
  double N;         // sum of weights
  int32_t df_r;     // residual degrees of freedom
  int32_t df_t;     // total degrees of freedom
  int32_t k_nz;     // coefficients not dropped
  int32_t df_m;     // model degrees of freedom
  int32_t stepwise; // -1; 0 or more prints "(stepwise)"
  char depvar[33];
  char depvar_ops[20];  // time-series operators of depvar, without the dot
  uint8_t has_constant;
  uint8_t hascons;
  uint8_t weighted;     // weights other than fweights
  uint8_t centred;      // the cross products were centred
};
static_assert(sizeof(RegressSummary) == 160,
              "the record is copied as one block");

// Copies a record into the numbered result slots 1 to 8 and the root mean
// square error.
void regress_slots_set(const RegressSummary *r);
