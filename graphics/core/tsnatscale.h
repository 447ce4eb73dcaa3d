// Time-series axis scaling for data in days, weeks, months, quarters,
// half-years or years (unit bits 1, 2, 4, 8, 16, 32).
#pragma once
#include <cstdint>

constexpr int TSNAT_LIST = 200;

// A value of unit f in unit t (coarser units get fractional periods).
double tsnat_convert_value(double x, int f, int t);
// The chosen count; list: the step followed by a missing value (a regular
// scale), or the ticks followed by a missing value.
int32_t tsnatscale_compute(double datalo, double datahi, int32_t n, int unit, double *lo,
                           double *hi, double list[TSNAT_LIST]);
