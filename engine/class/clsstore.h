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
// The key of the top-level object named path into *key, made as a new
// instance of class_name when there is none (or anew with replace); 0.
[[nodiscard]] int cls_find_or_new(const void **key, const char *path, const char *class_name,
                                  bool replace);
// The key of an object's member, null when absent.
const void *cls_member_key(const void *obj, const char *member);
// Makes the member a new empty array of strings; 0 or 111 (no object).
[[nodiscard]] int cls_setmember_array(const void *obj, const char *member);
// Array elements (indexes from 0): append, set (growing the array), the
// highest index in use (-1 when empty) and dropping the last.  0 or 111.
[[nodiscard]] int cls_array_push_string(const void *arr, const char *text);
[[nodiscard]] int cls_array_set_string(const void *arr, int index, const char *text);
int cls_array_lastindex(const void *arr);
void cls_array_pop(const void *arr);

// Drops the class objects named by temporary names made since mark.
void cls_level_cleanup(int32_t mark);
// The store's summary for debug's class section (top-level objects only
// with top, counts only with summary, objects of one type with type >= 0);
// 0 or the Break code.
[[nodiscard]] int cls_summary(bool top, bool summary, int type);
// Clears the class system's return value.
void cret_clear();

// The value of a class-system reference (leading dots and blanks skipped):
// a number, "." when the reference has none; and its text, "" when none
// (NAME.MEMBER[#] is element # of an array member, counted from 1).
double cls_num(const char *ref);
const char *cls_str(const char *ref);
