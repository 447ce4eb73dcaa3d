// fdasave: the dataset in memory written as a transport file, with its
// value labels in formats.xpf and/or a SAS program beside it.
#pragma once

// fdasave filename [if] [in] [, replace rename vallabfile(xpf|sascode|both|none)]
// fdasave varlist using filename [if] [in] [, ...]
[[nodiscard]] int fdasave_cmd();
