// The value-label section of a dataset file: the sets after the data.
#pragma once

// Reads the sets from the position to the end of the file into the store,
// reversing the numbers when swap, only those named by a variable when
// only_used.  A set already defined stays (with a note); a set whose texts
// pass 32,000 characters is dropped (with a paragraph); a table whose
// counts, offsets or texts do not agree with its length is not loaded (with
// the not-loaded line) and the next one is read.  The section ends at the
// end of the file, at a short table head, a length of 0 or less, a table
// cut short and a failed read; the sets read until then stay.
void vlsec_read(int fd, bool swap, bool only_used, int release);
