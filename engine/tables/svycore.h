// _svy: survey estimates of means, totals and ratios, in one or several
// subpopulations, with their linearised or jackknife variance and the
// simple-random-sampling comparison, left in r() and in user matrices.
#pragma once

[[nodiscard]] int svy_cmd();
