// Metafile files of a graph, written to the context's pending output file
// name: a placeable Windows metafile (WMF) or an enhanced metafile (EMF).
// Between a begin and its end the graph's stream is replayed with the
// context's `metafile` flag set; every function returns true on failure,
// and a failed file leaves whatever the name held before.
#pragma once
#include <cstdint>
#include <vector>

struct GraphContext;

// The WMF is recorded in memory, written to a temporary file "nvr..." in
// the temporary folder, and then copied behind the placeable header into
// the output file; the temporary is deleted in every case.
[[nodiscard]] bool gph_wmf_begin(GraphContext *ctx);
[[nodiscard]] bool gph_wmf_end(GraphContext *ctx);
// Gives up the metafile begun (either kind): nothing is written and the
// output name keeps what it held.
void gph_meta_abort(GraphContext *ctx);
// Both halves around a replay with the metafile settings.
[[nodiscard]] bool gph_export_wmf(GraphContext *ctx);
// The EMF: its header record, the drawing records and the end-of-file
// record, on a 300-dpi letter page as the reference device.
[[nodiscard]] bool gph_emf_begin(GraphContext *ctx);
[[nodiscard]] bool gph_emf_end(GraphContext *ctx);
[[nodiscard]] bool gph_export_emf(GraphContext *ctx);

// A copy to the clipboard: an enhanced metafile, or a Windows metafile with
// its picture header (mapping mode 8, anisotropic; the extents of the
// displayed size in hundredths of a millimetre).
struct GphClipMeta {
  bool emf = false;
  int32_t mode = 0, xext = 0, yext = 0;
  std::vector<uint8_t> bytes;
};
// The copy of a graph as either metafile, replayed with the metafile
// settings; false, and nothing made, when the graph has no window.
bool gph_copy_wmf(GraphContext *ctx, GphClipMeta *out);
bool gph_copy_emf(GraphContext *ctx, GphClipMeta *out);
// Copies the graph as an enhanced metafile when the metafile settings'
// copyasemf is on, else as a Windows metafile.  Without a window front
// end's clipboard the clipboard is left alone.
void gph_copy(GraphContext *ctx);
