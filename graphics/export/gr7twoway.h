// The twoway style of the older graph command: y variables against x with
// up to four axes, keys, marginal box plots and a by() grid of graphs.
#pragma once

// Draws the graph of the command being run; 0, a return code or 1 on Break.
[[nodiscard]] int gr7_twoway();
