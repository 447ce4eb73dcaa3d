// The named-object store's self-check and map, shown by debug: both views
// of the store (hash chains and type lists) counted and their back links
// checked, their fill summarised, and every object listed by type.
#pragma once
#include <cstdint>

#include "engine/core/objstore.h"

// Counts, totals and back-link checks, then both summaries and the map.
// 0, or 1 when Break ends the map.
[[nodiscard]] int obj_check();
void obj_chain_summary();
void obj_type_summary();
[[nodiscard]] int obj_map();
// The object's position in its hash chain: 0 for the head, -1 if absent.
int obj_chain_pos(const NamedObject *o);
