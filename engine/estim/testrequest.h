// The request record from which constraint and test rows are built: where
// the rows go, the coefficients they are written over, and how they are
// shown.
#pragma once
#include <cstdint>

struct StripeElement;

struct TestRequest {
  char target[36] = {};                  // matrix receiving the rows (current matrix type)
  int32_t name_count = 0;                // elements of the coefficient names
  int32_t k = 0;                         // coefficients; the right-hand side is column k
  const StripeElement *names = nullptr;  // the coefficient names ("colnames")
  const void *anova_design = nullptr;    // saved designs, for their labels
  const void *manova_design = nullptr;
  int32_t result_class = 0;              // 2 anova, 9 manova, others use the names
  int32_t form = 0;                      // form code of the specification (test_spec_kind)
  int32_t label_count = 0;               // names shown in the rows; 0: name_count
  bool accumulate = false;               // append to the target instead of replacing it
  bool show = false;                     // show the rows after appending
  bool blank_first = false;              // a newline before the shown rows
  bool common = false;                   // equation pairs: the coefficients both have
  bool constant = false;                 // whole equations also take their _cons
};
