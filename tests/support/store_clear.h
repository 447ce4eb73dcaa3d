// Empties the object store between the tests of one program.  The Tovi
// caches keep released value headers, which are store objects, for reuse:
// they are emptied first, so that no later allocation takes a freed header.
#pragma once
#include "engine/core/objstore.h"
#include "tovi/compiler/values/tovivalue.h"

inline void test_store_clear() {
  tovi_caches_empty();
  obj_delete_all();
}
