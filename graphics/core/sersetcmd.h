// The serset command: graph programs copy variables into sersets, make one
// current, drop, sort, summarize, list and load them back as the dataset.
#pragma once

// serset [subcommand ...]: see the subcommands in sersetcmd.cpp.
[[nodiscard]] int serset_cmd();
