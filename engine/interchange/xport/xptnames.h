// Fitting names to the transport format: variable names and value-label
// set names of at most 8 characters, free of SAS's automatic names and
// format names, listed when they change.
#pragma once
#include <string>
#include <vector>

#include "engine/interchange/xport/xptlabels.h"

// The fitted name (capitals, at most 8 characters) of each variable of
// vars (1-based numbers), in order.  Lists the renamed ones; without rename
// that is an error and the code 110.
[[nodiscard]] int xpt_fit_varnames(const std::vector<int> &vars, std::vector<std::string> &fitted,
                                   bool rename);
// Fills each set's fitted name and flag; lists the flagged ones, 110
// without rename.
[[nodiscard]] int xpt_fit_labelnames(std::vector<XptLabelSet> &sets, bool rename);
