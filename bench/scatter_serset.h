// The serset of the scatter benchmarks: 10^6 observations of two doubles,
// made once per program in the session's temporary folder.
#pragma once
#include <cstdint>

#include "engine/core/cells.h"
#include "engine/core/tmpfiles.h"
#include "graphics/core/serset.h"

constexpr int32_t SCATTER_OBS = 1000000;

// Its id, -1 when it cannot be made.
inline int32_t scatter_serset() {
  static int32_t id = -1;
  if (id >= 0) return id;
  if (!tmp_dir()[0]) (void)tmp_init_dir();
  serset_init();
  serset_begin();
  (void)serset_add_var("x", "%9.0g", TYPE_DOUBLE);
  (void)serset_add_var("y", "%9.0g", TYPE_DOUBLE);
  if (serset_commit()) return -1;
  for (int32_t i = 0; i < SCATTER_OBS; ++i) {
    unsigned char *rec = serset_append_obs();
    serset_put_value(rec, 0, (i % 1000) * 0.37);
    serset_put_value(rec, 1, (i % 777) * 0.51);
  }
  if (serset_build_end(0)) return -1;
  id = serset_current_id();
  return id;
}
