// The PNG writer: what a graph window's back buffer holds, as an 8-bit RGB
// PNG whose image data zlib deflates; and the capture of the back buffer
// and the messages that the TIFF writer shares with it.
#pragma once
#include <cstdint>

struct GraphContext;

// A copy of the back buffer's device rectangle: rows from the top, each
// width × 3 bytes red, green, blue (engine memory).
struct GexpCapture {
  uint8_t *rgb;
  int32_t width, height;
};

// The device rectangle stretched (nearest neighbour) onto width by height
// pixels; a width or height below 0 means the rectangle's own.  True when
// there is no back buffer or memory is refused (nothing is said).
[[nodiscard]] bool gexp_capture(const GraphContext *ctx, int32_t width, int32_t height,
                                GexpCapture *cap);
void gexp_capture_free(GexpCapture *cap);
// The back buffer at the device rectangle's size.
[[nodiscard]] bool png_capture(const GraphContext *ctx, GexpCapture *cap);

// A writer's message: in a stop box with msgbox, else in the error style
// followed by a new line.
void gexp_message(bool msgbox, const char *text);

// Writes the back buffer as PNG to the open file fd (name is not used).
// False on success, true on failure after its message ("Error writing to
// PNG file...", "Error Allocating memory...", "Compression error..."; none
// when the capture fails).  Writes go through the file layer's sticky
// write check, reset first; the caller closes and deletes the file.
[[nodiscard]] bool png_export(GraphContext *ctx, const char *name, int fd, bool msgbox);
