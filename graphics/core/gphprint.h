// Printing a graph and writing it as a placeable Windows metafile.  A print
// is the PostScript writer's output, written to the pending output file or
// piped to `lp` for the printer queue named by $PRINTER; with neither,
// nothing is sent.
#pragma once

struct GraphContext;

// Prints the graph: the two halves below around a replay of its stream.
void gph_print(GraphContext *ctx, bool use_default);
// Starts a print: with use_default and an output file name the document
// goes to that file (put in place at the end), else to `lp`.  True when
// nothing can be printed (no file, no queue, no `lp`); then `printing` is
// clear and `drawn` set.  Otherwise `printing` is set, the printer
// settings are loaded and the PostScript writer is the active device.
[[nodiscard]] bool gph_print_begin(GraphContext *ctx, bool use_default);
// Ends a print: the document is put in place or handed to `lp`, or with
// abort (or a cancel or a failed write) given up.  True when the job was
// aborted.  Afterwards `printing` is clear, `drawn` set and the graph's own
// device active again.
[[nodiscard]] bool gph_print_end(GraphContext *ctx, bool abort);

// The 22-byte placeable header of a metafile of a graph w by h inches:
// key, bounds in 1/2540 inch, 1000 units per inch and the checksum.  False
// when a bound does not fit its 16-bit field (a graph wider or taller than
// 12.9 inches).
bool wmf_placeable_header(double w, double h, unsigned char out[22]);
// Writes the output file as the placeable header and the metafile held in
// the temporary file, which is deleted in every case.  True on failure.
[[nodiscard]] bool wmf_write_placeable(GraphContext *ctx, const char *temp_name);
