// filefilter oldfile newfile, from() to() [replace]: byte-sequence
// replacement from one file into another.
#pragma once
#include <cstdint>
#include <string>

[[nodiscard]] int filefilter_cmd();
// Converts the backslash sequences of a from() or to() text in place; 0,
// or 198 after the message.
[[nodiscard]] int ff_unescape(std::string &text);
// Filters the input descriptor into the output: 0, 692 on a read error, 693
// on a write error; *count the occurrences replaced.
[[nodiscard]] int ff_stream(int in_fd, int out_fd, const std::string &from, const std::string &to,
                            uint32_t *count);
// The value of a hexadecimal digit (1-9, A-F); 0 for anything else.
int ff_hexval(char c);
