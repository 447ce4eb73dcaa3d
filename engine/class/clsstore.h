// The class-object store on which dialogs and graphs are built: set up with
// the data area at start-up and torn down when that fails.
#pragma once

// 0 when the store is ready, else a return code.
[[nodiscard]] int cls_store_init();
void cls_store_done();
