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

// ---- the rest of the settings of `set`, named by their word --------------
// On/off flags hold 1 for on.  Codes are those saved by `permanently`.
extern unsigned char autotabgraphs;  // graph windows open as tabs
extern unsigned char bmat;           // default of _regress's bmat option
extern unsigned char copycolor;      // 0 automatic, 1 asis, 2 gs1, 3 gs2, 4 gs3
extern unsigned char printcolor;     // the same codes, for printed graphs
constexpr int CURSCM_MAX = 32;
extern char curscm[CURSCM_MAX + 1];  // the scheme name the debug query shows
extern unsigned char cmdtitle;       // the Command window shows its title
extern unsigned char di_g;           // flag of the di_g command
extern unsigned char dockable;       // windows may dock
extern unsigned char dockingguides;  // docking guides are shown
extern unsigned char doublebuffer;   // text panes paint through a back buffer
extern unsigned char dlgcert;        // flag of the dialog system
extern unsigned char fastscroll;     // kept for old do-files; no effect
extern unsigned char floatresults;   // the Results window floats
extern unsigned char floatwindows;   // the other windows float
extern unsigned char getsockopt_on;    // flag of the HTTP client's connection set-up
extern unsigned char graphics;       // graphs are drawn
extern unsigned char guixeqcmd;      // flag of the dialog system
extern unsigned char locksplitters;  // pane splitters are locked
extern unsigned char loghelp;        // flag of the help command
extern unsigned char logtype;        // default log format: 1 text, 2 qtag
extern int32_t maxdb;                // dialogs kept loaded
extern int32_t maxiter;              // default iteration limit of estimators
extern unsigned char pinnable;       // panes may be pinned
extern unsigned char persistfv;      // Viewer setting of the front end
extern unsigned char persistvtopic;  // Viewer setting of the front end
extern unsigned char plot;           // the old plot command (before version 8)
extern unsigned char profiling;      // program profiling
extern unsigned char rssmat;         // default of _regress's rssmat option
extern int32_t reventries;           // entries kept by the Review window
constexpr int SCHEME_MAX = 32;
extern char scheme[SCHEME_MAX + 1];  // the graph scheme, "s2color"
extern int32_t scrollbufsize;        // characters of the panes' scroll-back
extern unsigned char searchdefault;  // scope of search: 1 local, 2 net, 3 all
extern unsigned char smalldlg;       // small dialogs (only on some systems)
extern int32_t textsize;             // percent text size of the old graph commands
extern int32_t timeout1;             // HTTP connect time-out, seconds
extern int32_t timeout2;             // HTTP read time-out, seconds
extern double tol_0;                 // sweep tolerance floor
extern double tol_1;                 // sweep tolerance factor
extern double tol_2;                 // tolerance of the anova design code
extern int32_t tol_r;                // pivot ordering of the sweep (0 off)
extern unsigned char tracecode;      // trace output shows code lines
extern unsigned char tracetime;      // trace output shows times
constexpr int TRACEHILITE_MAX = 498;
extern char tracehilite[TRACEHILITE_MAX + 1];  // pattern highlighted in trace output
extern unsigned char tracehilite_word;         // the pattern matches whole words only
extern int32_t trace_base;           // program nesting when trace was last switched
extern unsigned char traceindent;    // traced lines are indented
extern unsigned char tracenumber;    // traced lines show their nesting number
extern unsigned char tracesep;       // separator lines around traced programs
extern unsigned char type;           // default storage type: 254 float, 255 double
extern int32_t tovicache;            // cache of the matrix language, kilobytes
extern unsigned char tovilnum;       // flags of the matrix language
extern unsigned char tovidebug;
extern unsigned char tovistrict;
extern unsigned char tovitofirst;
extern unsigned char tovioptimize;
extern unsigned char tovifavor;      // 0 space, 1 speed
extern unsigned char update_oride;   // update checking override (debug)
extern unsigned char update_query;   // automatic update check at start-up
extern int32_t update_interval;      // days between automatic checks
extern unsigned char update_prompt;  // ask before the automatic check
extern int32_t varlabelpos;          // column of the Variables window's labels
extern unsigned char virtual_;       // `set virtual` (the word is reserved in C++)
extern unsigned char xptheme;        // visual styles in effect this session
constexpr int PREFIX_MAX = 498;
extern char prefix[PREFIX_MAX + 1];  // folder put before relative file names (before version 8)
