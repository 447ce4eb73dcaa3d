// The VAR standard-error commands called by the impulse-response,
// forecast and variance-decomposition ado-files.
#pragma once

// _sfevdstd: structural variance-decomposition sums into stdsfevdm().
[[nodiscard]] int sfevdstd_cmd();
// _varfstd: the estimation-uncertainty term of one forecast horizon.
[[nodiscard]] int varfstd_cmd();
// _fevdstd: one horizon of a variance decomposition and its variance.
[[nodiscard]] int fevdstd_cmd();
