// The oneway style of the older graph command: a band of marks per
// variable and by() group.
#pragma once

// Draws the graph of the command being run; 0, a return code or 1 on Break.
[[nodiscard]] int gr7_oneway();
