// The decoder of the as-is stream: reads one record's operands into the
// graph context and runs the state update, so that a replay makes the same
// device calls as the drawing did; and the messages of its read errors.
#pragma once
#include <cstdint>

#include "graphics/core/gphctx.h"

// Results of gph_decode besides the state update's 0 and 1 (stop).
constexpr int GPH_RC_DAMAGED = 6000;   // not an as-is stream (or a damaged record)
constexpr int GPH_RC_OLDER = 6001;     // an older format
constexpr int GPH_RC_UPDATED = 6002;   // from an updated version
constexpr int GPH_RC_NEWER = 6003;     // from a newer release
constexpr int GPH_RC_ASIS = 6004;      // reported by the old-graph reader
constexpr int GPH_RC_NOT_ASIS = 6005;  // reported by the old-graph reader
constexpr int GPH_RC_READ = 691;       // the stream ran out or failed

// The largest page side, in inches, that any graph is drawn on.
constexpr double GPH_PAGE_INCHES_MAX = 20;
// A page record that can be drawn: extents above 0, and sizes finite,
// above 0 and at most GPH_PAGE_INCHES_MAX.  A page outside these is damaged
// (the devices' arithmetic is bounded by them).
bool gph_page_ok(int32_t width, int32_t height, double xsize, double ysize);

// Decodes the record of opcode (-1 for no data: a record without operands)
// from s into ctx.  The state update's result (0, or 1 when the device
// stops), 691 when the stream failed, 6000-6003 for a record that cannot
// be read; lengths beyond their field, zero or negative give 6000 with
// nothing copied, and so does a page that gph_page_ok refuses.
[[nodiscard]] int gph_decode(GraphContext *ctx, GphStream *s, int opcode);
// The replay loop of every reader: decodes records from s until a result
// is not 0, and returns that result.
[[nodiscard]] int gph_decode_all(GraphContext *ctx, GphStream *s);
// Prints the message of a decoding result in the error style (filename may
// be null) and returns the code: 0 for a clean end (1), 610 for 6000-6005,
// else "error reading gph file" and 692.
[[nodiscard]] int gph_read_error(int code, const char *filename);
