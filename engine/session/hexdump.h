// The hexdump command: a file's bytes as a hexadecimal dump with their
// characters, or an analysis of its line ends, line lengths and character
// classes saved in r().
#pragma once

[[nodiscard]] int hexdump_cmd();
