// Test and constraint specifications: the form of one specification, and
// the rows of the coefficient-list and equation forms built into a target
// matrix ("x1 x2", "[eq]", "[eq1 = eq2]: x1").
#pragma once
#include <cstdint>

struct TestRequest;
struct MatrixView;

// The form code 0..7 of a specification (every "==" first reads "= "):
// 0 "[" without "]", 1 an equation, 2 a coefficient list, 3 "[eq]",
// 4 "[eq]: list", 5 "[eq1=eq2]", 6 "[eq1=eq2]: list", 7 empty or ",".
int test_spec_kind(char *text);
// The "=" of an equation: the first after a leading "[...]", or null.
char *test_spec_equals(char *text);

// Builds the rows of the specification in the tokenizer into the request's
// target (in the current matrix type), after its rows with accumulate,
// then shows them (text null) or returns them as r() (text a line buffer)
// when show is set.  909, 908, 198, 303, 111, 302, 950; the target keeps
// its contents on failure.
[[nodiscard]] int wald_test_run(const TestRequest *req, char *text);

// The column in "_b" of coefficient j of the names under equation e, or -1
// (after "[eq]name not found" when complain).
int32_t test_coef_column(int32_t e, int32_t j, const MatrixView *b, const TestRequest *req,
                         bool complain);
