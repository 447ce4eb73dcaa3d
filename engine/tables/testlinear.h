// One linear equation of a test or constraint turned into a constraint
// row of the request's target.
#pragma once

struct TestRequest;

// Adds the row of left = right (each side a linear expression in the
// coefficients) to the target; the codes of the compiler and of the linear
// evaluator, 908 when the coefficients reach matsize, 909, 950.
[[nodiscard]] int test_linear_row(const TestRequest *req, const char *left, const char *right);
