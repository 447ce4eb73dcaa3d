// dir and ls [filespec] [, wide], and erase filename.
#pragma once
#include <cstdint>

[[nodiscard]] int dir_cmd();
[[nodiscard]] int erase_cmd();
// A size for the listing (high half times 2^32 plus low) in kilobytes,
// megabytes or gigabytes: seven characters ("   1.5k"); buf holds 8 bytes.
char *dir_size_text(char *buf, uint32_t high, uint32_t low);
