// Inspecting the class store: the summary for debug's class section.
#pragma once

// The store's summary (top-level objects only with top, counts only with
// summary, objects of one type with type above 0); 0 or the Break code.
[[nodiscard]] int cls_summary(bool top, bool summary, int type);
// class toplevel [, noclasstype dots]: r(list) of the top-level names.
[[nodiscard]] int cls_list_names();
// class inspect NAME: the object's description in r().
[[nodiscard]] int cls_describe(const char *name);
// class inspect class NAME: an instance or class type with its members.
[[nodiscard]] int cls_inspect(const char *name);
