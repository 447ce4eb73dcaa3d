// Values of the `set` settings that the engine reads, one process-wide
// variable each, named by its `set` word.
#pragma once
#include <cstdint>

extern int32_t version;          // version setting times 100 (1000 for 10.0)
extern unsigned char varabbrev;  // 1 when variable names may be abbreviated
extern int32_t matsize;          // largest matrix dimension
extern int32_t linesize;         // width of listings
extern unsigned char dp;         // decimal point: 0 period, 1 comma
extern unsigned char beep;       // 1 when the bell sounds at the console prompt
extern int32_t polltime;         // least milliseconds between drains of the poll
extern int32_t pollrate;         // steps counted between two polls
