// The single-linkage clustering engine behind _cluster's single option:
// pointer representation in O(n) memory beyond the dataset.
#pragma once

// Single-linkage clustering of the selected observations under the measure
// (code and L argument); reads its own options.  Not written yet: says so
// and returns 9990.
[[nodiscard]] int slink_run(int code, double param);
