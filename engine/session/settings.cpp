// Start-up values of the settings.
#include "engine/session/settings.h"

// Constant initialisers put these values in place before any code of the program runs, so eng_init
// can read or replace them at once.
int32_t version = 1000;
unsigned char varabbrev = 1;
int32_t matsize = 200;
int32_t linesize = 79;
unsigned char dp = 0;
unsigned char beep = 0;
int32_t polltime = 10;
int32_t unlinktimeout = 0;
unsigned char checksum = 0;
unsigned char charset = 0;
unsigned char debug = 0;
unsigned char netdebug = 0;
int32_t more = 0;
int32_t pagesize = 23;
int32_t pollrate = 100;
int32_t adosize = 500;
int32_t pollrate_inner = 1000;
unsigned char rmsg = 0;
unsigned char trace = 0;
int32_t tracedepth = 32000;
unsigned char traceexpand = 1;
double level = 95;
unsigned char tracenumber = 0;
unsigned char traceindent = 1;
unsigned char tracesep = 1;
unsigned char tracetime = 0;
// The extra byte holds the terminating zero, so a pattern of TRACEHILITE_MAX characters still
// fits.
char tracehilite[TRACEHILITE_MAX + 1] = "";
unsigned char tracehilite_word = 0;
int32_t trace_base = 0;
unsigned char profiling = 0;
