// Clearing the data in memory: variables and observations go, the data area
// stays laid out for the next dataset.
#pragma once

// Empties the dataset: no variables, no observations, the observation map
// the identity, no sort order, the data-change counter cleared; every
// characteristic and variable label, the dataset label and the globals S_FN
// and S_FNDATE go too.  Value labels are kept unless with_labels.
void data_clear(bool with_labels);
