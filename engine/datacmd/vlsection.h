// The value-label section of a dataset file: the sets after the data.
#pragma once

// Reads the sets from the position to the end of the file into the store,
// reversing the numbers when swap, only those named by a variable when
// only_used.  A set already defined stays (with a note); a set whose texts
// pass 32,000 characters is dropped (with a paragraph).  The section ends
// at the end of the file, at a short table head or a length of 0 or less.
// 0, 688 for a damaged table (counts, lengths, offsets or texts that do not
// agree, or a table past the end), 692 for a failed read.
[[nodiscard]] int vlsec_read(int fd, bool swap, bool only_used, int release);
