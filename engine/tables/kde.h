// _KDE and _KDE2: the kernel sums of kernel density estimation over the
// sample of one variable, evaluated at the points of another variable.
#pragma once

// _KDE x [if] [in] [weight], at(a) kde(v) width(#) [kernel]: the density
// estimate at each a into v.  0 or a return code; 1 on Break.
[[nodiscard]] int kde_cmd();
// The same syntax with the sum of squared kernel values (divided by W h^2).
[[nodiscard]] int kde2_cmd();
