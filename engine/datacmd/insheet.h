// insheet: delimited text (tabs, commas or a chosen character) into an
// empty dataset, with column types and names found from the file.
#pragma once

[[nodiscard]] int insheet_cmd();
