// _rmcoll: drops the variables of a list that are collinear over its
// estimation sample, as the likelihood set-up screens its covariates.
#pragma once

// _rmcoll varlist [weight] [if] [in] [, noconstant collinear]: a note per
// variable dropped; the others in r(varlist) and the global S_1.
[[nodiscard]] int rmcoll_cmd();
