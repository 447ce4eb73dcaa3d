// Postfiles: dataset files written observation by observation under a
// handle, without touching the data in memory.  Posted observations are
// buffered and appended in blocks; after every block the file is a complete
// dataset file whose header counts what it holds.
#pragma once
#include <cstdint>

// Named-object type of the open postfiles.
constexpr int POSTFILE_OBJTYPE = 18;
// Widest record a postfile takes.
constexpr int POSTFILE_WIDTH_MAX = 32766;

// postfile postname newvarlist using filename [, replace every(#) double]
[[nodiscard]] int postfile_cmd();
// post postname (exp) (exp) ...
[[nodiscard]] int post_cmd();
// postclose postname
[[nodiscard]] int postclose_cmd();
// postutil clear | dir | describe postname
[[nodiscard]] int postutil_cmd();

// Stores x in a cell of the numeric storage type at field (its width).
void post_store_num(double x, int type, unsigned char *field);

// Writes out and closes every open postfile (exit, postutil clear).
void postfile_close_all();
// The same for the postfiles whose handles are temporary names made since
// mark (the end of the source that made them).
void postfile_close_temps(int32_t mark);
