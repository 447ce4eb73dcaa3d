// Metafile files of a graph, written to the context's pending output file
// name: a placeable Windows metafile (WMF) or an enhanced metafile (EMF).
// Between a begin and its end the graph's stream is replayed with the
// context's `metafile` flag set; every function returns true on failure,
// and a failed file leaves whatever the name held before.
#pragma once

struct GraphContext;

// The WMF is recorded in memory, written to a temporary file "nvr..." in
// the temporary folder, and then copied behind the placeable header into
// the output file; the temporary is deleted in every case.
[[nodiscard]] bool gph_wmf_begin(GraphContext *ctx);
[[nodiscard]] bool gph_wmf_end(GraphContext *ctx);
// Both halves around a replay with the metafile settings.
[[nodiscard]] bool gph_export_wmf(GraphContext *ctx);
// The EMF: its header record, the drawing records and the end-of-file
// record, on a 300-dpi letter page as the reference device.
[[nodiscard]] bool gph_emf_begin(GraphContext *ctx);
[[nodiscard]] bool gph_emf_end(GraphContext *ctx);
[[nodiscard]] bool gph_export_emf(GraphContext *ctx);
