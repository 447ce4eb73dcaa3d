// Selection of the rows or columns of a matrix that a real vector marks
// (an element that differs from 0, missing values included, chooses): the
// analysis of the two arguments and the copy are operations of their own,
// so that the dataset built-ins can select into a value they supply.
#pragma once
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/builtins.h"

struct tovi_select_plan_rec {
  bool rows = true;     // rows chosen, else columns
  bool scalar = false;  // X and v both 1 x 1
  int64_t count = 0;    // the chosen elements of v
};

// Checks X (3102) and v (3201, 3102, 3253), the direction and the length
// of v against X (3200), and counts the chosen elements.  True with the
// status set on failure.
[[nodiscard]] bool tovi_select_plan(const tovi_value *x, const tovi_value *v, tovi_select_plan_rec *plan);
// The selected rows or columns of x, into dest (resized to x's element
// type as an array of the result's shape) when given; without dest, x
// itself when everything is chosen, else a new array.  Null with the
// status set on failure.
tovi_value *tovi_select_into(tovi_value *x, const tovi_value *v, tovi_value *dest);

void tovi_bi_select(int argc);

inline constexpr tovi_builtin_reg tovi_select_builtins[] = {{353, tovi_bi_select}};
