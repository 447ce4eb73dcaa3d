// Linear constraint rows: one side of an equation over the coefficients,
// compiled by the expression compiler, evaluated as a linear form; rows
// appended to the request's target; rows written back as text.
#pragma once
#include <cstdint>

struct CompiledExpr;
struct StripeElement;
struct TestRequest;

// Adds the compiled side into row (k + 1 doubles): the left side (side 0)
// adds its coefficients and subtracts its constant, the right side the
// reverse.  131 not linear, 198 variable names where the class forbids
// them, 111 unknown coefficient, 908 nested beyond matsize, 909.
[[nodiscard]] int constraint_side_eval(double *row, const CompiledExpr *rec,
                                       const TestRequest *req, int side);
// Index of the coefficient named by name (after the operator text and "."
// when op is given); -1 after "regressor NAME not found".
int constraint_coef_index(const char *name, const char *op, const StripeElement *names,
                          int32_t count);
// Appends row to the target (after its rows under accumulate), then shows
// all rows when asked.  908, 909, 950.
[[nodiscard]] int constraint_row_append(const double *row, const TestRequest *req);
// Shows count rows of the matsize-strided rows, or with text (a line
// buffer) returns them as r(cns1).. and r(k).  0 or the Break code.
[[nodiscard]] int constraint_rows_show(const double *rows, int32_t count, const TestRequest *req,
                                       char *text);
