// The class-object store on which dialogs and graphs are built: set up with
// the data area at start-up and torn down when that fails; objects whose
// temporary names were made inside a source are dropped when it ends.
#pragma once
#include <cstdint>

// 0 when the store is ready, else a return code.
[[nodiscard]] int cls_store_init();
void cls_store_done();
// The key of the top-level class object of that name, null when absent.
const void *cls_find_key(const char *path);
// Creates an instance of class_name bound to the top-level name; 0 or a
// return code.
[[nodiscard]] int cls_new_named(const void *parent, const char *name, const char *class_name, int flags);

// Drops the class objects named by temporary names made since mark.
void cls_level_cleanup(int32_t mark);
// The store's summary for debug's class section (top-level objects only
// with top, counts only with summary, objects of one type with type >= 0);
// 0 or the Break code.
[[nodiscard]] int cls_summary(bool top, bool summary, int type);
// Clears the class system's return value.
void cret_clear();

// The value of a class-system reference (leading dots and blanks skipped):
// a number, "." when the reference has none; and its text, "" when none.
double cls_num(const char *ref);
const char *cls_str(const char *ref);
