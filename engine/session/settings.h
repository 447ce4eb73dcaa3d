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
extern int32_t unlinktimeout;    // ms to wait before a second try at deleting a file
extern unsigned char checksum;   // 1 when downloaded files are verified against ".sum"
extern unsigned char charset;    // character set of Qtag character codes: 0 latin1, 1 mac
extern unsigned char debug;      // 1 when diagnostic output is on
extern unsigned char netdebug;   // 1 when status texts are also printed in the results
extern int32_t more;             // paging value: 1 paging off, any other value on
extern int32_t pagesize;         // lines per --more-- page of the Results window
extern int32_t pollrate;         // counted steps between message polls
extern int32_t adosize;          // ado-file cache in thousands of bytes
extern int32_t pollrate_inner;   // steps between polls in numerical inner loops
extern unsigned char rmsg;       // 1 when each command reports its time
extern unsigned char trace;      // 1 while programs are traced
extern int32_t tracedepth;       // nesting depth down to which lines are traced
extern unsigned char traceexpand; // 1 when traced lines show their expansion
extern double level;             // default confidence level of `set level`
extern unsigned char tracenumber;  // traced lines show their nesting number
extern unsigned char traceindent;  // traced lines are indented
extern unsigned char tracesep;     // separator lines around traced programs
extern unsigned char tracetime;    // trace output shows times
constexpr int TRACEHILITE_MAX = 498;
extern char tracehilite[TRACEHILITE_MAX + 1];  // pattern highlighted in trace output
extern unsigned char tracehilite_word;         // the pattern matches whole words only
extern int32_t trace_base;         // program nesting when trace was last switched
extern unsigned char profiling;    // program profiling
