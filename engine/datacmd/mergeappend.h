// _merge [varlist] using file [, options] and append using file [, options].
#pragma once

[[nodiscard]] int merge_cmd();
[[nodiscard]] int append_cmd();
