// The posted constraint matrix "Cns": built from constraint numbers or a
// user matrix, and shown (or returned in r()) constraint by constraint.
#pragma once

struct TestRequest;

// The request for rows over the posted coefficients into "Cns": 9501 for
// results of a class without constraints, 9502 without "colnames", 9503
// without "_b".
[[nodiscard]] int cns_context_init(TestRequest *req);
// The coefficients of the request from "colnames" and "_b" for results of
// class cls (under class 4 one name per column, k all elements): 9502
// without "colnames", 9503 without "_b".
[[nodiscard]] int test_request_names(TestRequest *req, int cls);
// Builds "Cns" from spec (a user matrix name, or constraint numbers and
// ranges) under estimation kind kind; est_kind and est_tsop are left 0.
[[nodiscard]] int cns_build_for(int kind, const char *spec);
// Shows the rows of "Cns" under kind, or with to_r returns them as
// r(cns1).. and r(k) (r(k) 0 without "Cns").
[[nodiscard]] int cns_display_for(int kind, bool to_r);

// matrix makeCns [spec] and matrix dispCns [, r], the tokenizer after the
// subcommand.
[[nodiscard]] int mat_makecns_cmd();
[[nodiscard]] int mat_dispcns_cmd();
