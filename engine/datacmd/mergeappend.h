// _merge [varlist] using file [, options] and append using file [, options].
#pragma once
#include <cstdint>

[[nodiscard]] int merge_cmd();
[[nodiscard]] int append_cmd();

// Using records a range of the worker pool makes observations of in append
// (0, the default: about a megabyte of them); tests make it small, or -1 to
// have every file read record by record, as files of the older releases
// are, and compare the two.
extern int32_t append_range_obs;
