// The class-object store on which dialogs and graphs are built: set up with
// the data area at start-up and torn down when that fails.
#pragma once

// 0 when the store is ready, else a return code.
[[nodiscard]] int cls_store_init();
void cls_store_done();
// The key of the top-level class object of that name, null when absent.
const void *cls_find_key(const char *path);
// Creates an instance of class_name bound to the top-level name; 0 or a
// return code.
[[nodiscard]] int cls_new_named(const void *parent, const char *name, const char *class_name, int flags);
