// Sersets: the data series of graphs, kept in numbered slots.
#pragma once

constexpr int SERSET_SLOTS = 2000;

// Releases the current serset and empties every slot (start-up and exit).
void serset_drop_all();
