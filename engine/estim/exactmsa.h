// _exact_msa: enumerates the distribution of the sufficient statistics of an
// exact logistic or Poisson model and leaves it in place of the data.
#pragma once

// _exact_msa depvar covariates [in] [fweight], f(name) [condcons group()
// condvars() poisson exposure() eps() hashsize() blocksize() memory()
// nolog].  416 for missing values, 459 too many Poisson events, 499 the
// node-memory limit, 909 memory refused, 910 the result does not fit, 498
// an inconsistent store, 1 on Break; the data are replaced only on success.
[[nodiscard]] int exact_msa_cmd();
