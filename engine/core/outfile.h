// outfile and outsheet: observations of the data in memory written to a
// text file, fixed-layout (optionally with a dictionary) or delimited, every
// line ended by CR LF and every number written with a period.
#pragma once
#include <cstdint>

// outfile [varlist] using filename [if] [in] [, dictionary nolabel noquote
// comma wide missing rjs fjs replace | runtogether replace]
[[nodiscard]] int outfile_cmd();
// outsheet [varlist] using filename [if] [in] [, nonames nolabel noquote
// comma delimiter(char) replace]
[[nodiscard]] int outsheet_cmd();

// The width digits of a display format ("%9.2f" 9; "%-18s" 0, since a "-"
// follows the "%").
int outfile_colwidth(const char *format);

// Observations per chunk when the pool formats the lines (0, the default:
// from the width of a line); tests make it small, to cross many chunks.
extern int32_t outfile_chunk_obs;
