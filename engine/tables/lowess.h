// _LOWESS: one pass of a tricube-weighted local line (or running mean) of y
// on x over symmetric windows of neighbours in x order.
#pragma once

// _LOWESS y x [if] [in], lowess(v) bwidth(#) [noweight mean]: the smooth
// into v in the sample, missing elsewhere.  0 or a return code; 1 on Break.
[[nodiscard]] int lowess_cmd();
