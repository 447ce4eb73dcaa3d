// Inspecting the class store: the summary for debug's class section.
#pragma once

// The store's summary (top-level objects only with top, counts only with
// summary, objects of one type with type above 0); 0 or the Break code.
[[nodiscard]] int cls_summary(bool top, bool summary, int type);
