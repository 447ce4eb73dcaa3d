// The TIFF writer: a graph window's back buffer, scaled to a requested
// size, as an 8-bit palette-colour TIFF compressed with PackBits; also the
// EPS writer's preview.
#pragma once
#include <cstddef>
#include <cstdint>

struct GraphContext;

// PackBits of one index row, cut into pieces of at most 127 bytes: into out
// (room for n + n / 127 + 1 bytes); the encoded size.
size_t tif_packbits(const uint8_t *in, size_t n, uint8_t *out);

// The palette of the capture: 256 entries of a packed red-green-blue key
// (-1 free) and the components times 256.
struct TifPalette {
  int32_t key[256];
  int32_t red[256], green[256], blue[256];
};
// The colours in the order first met, row by row from the top; colours
// after the 256th are not added.
void tif_palette_build(TifPalette *pal, const uint8_t *rgb, int32_t width, int32_t height);
// The entry for a colour: the first within 15 (components times 256, summed
// absolute differences) among the first 255, else the closest below 10000,
// else 255.  Free entries count as black.
int32_t tif_palette_index(const TifPalette *pal, const uint8_t rgb[3]);
// Rows per strip for an image of width by height pixels: at least one row,
// at most 185 strips.
int32_t tif_rows_per_strip(int32_t width, int32_t height);

// Writes the back buffer at width by height pixels (below 0: the device
// rectangle's size; above 65535 refused, nothing written) as TIFF to the
// open file fd (name and the ignored argument are not used).  False on
// success, true on failure after its message ("Error writing to tif
// file...", "Error Allocating memory...", "Error seeking to tif file...";
// none when the capture fails).  Writes go through the file layer's sticky
// write check, reset first.
[[nodiscard]] bool tif_export(GraphContext *ctx, const char *name, int fd, bool msgbox, int ignored,
                              int32_t width, int32_t height);
