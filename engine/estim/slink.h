// The single-linkage clustering engine behind _cluster's single option:
// pointer representation in O(n) memory beyond the dataset.
#pragma once

// Single-linkage clustering of the selected observations under the measure
// (code and L argument) into the five variables named by its options
// idvar(), ordvar(), hgtvar(), pivar() and lamvar().  198 for a missing
// option, 2000 for an empty sample, 9391 for an unknown measure, 9392 to
// 9398 for an inconsistent pointer representation, 1 after a Break.
[[nodiscard]] int slink_run(int code, double param);
