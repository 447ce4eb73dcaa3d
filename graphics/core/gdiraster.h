// The raster back buffer of a graph: a device context over an ARGB32 image
// (cairo), drawn without antialiasing so that a graph's colours stay a
// palette; the PNG and TIFF writers capture it.
#pragma once
#include <cstdint>

struct GdiDc;
struct GdiRaster;

// A raster of w by h pixels, white; null when the sizes are not positive,
// pass 32767, or memory is refused.
GdiRaster *gdi_raster_new(int32_t w, int32_t h);
void gdi_raster_free(GdiRaster *r);
GdiDc *gdi_raster_dc(GdiRaster *r);
int32_t gdi_raster_width(const GdiRaster *r);
int32_t gdi_raster_height(const GdiRaster *r);
// The colour of a pixel, packed red + 256 green + 65536 blue; 0 outside.
uint32_t gdi_raster_pixel(const GdiRaster *r, int32_t x, int32_t y);
// n pixels of row y from column x as red, green, blue bytes into rgb (3 n
// bytes); black outside the raster.  The exporters' capture.
void gdi_raster_read_rgb(const GdiRaster *r, int32_t x, int32_t y, int32_t n, uint8_t *rgb);
// The pixels, rows of 4-byte native-endian 0xAARRGGBB words stride bytes
// apart (drawing flushed first): what a window copies to the screen.
const unsigned char *gdi_raster_data(GdiRaster *r, int32_t *stride);
// Frees the font caches that drawing text filled (none may be drawing):
// at exit, so that nothing the process allocated outlives it; nothing while
// a window front end, which shares the font library, is up.
void gdi_raster_shutdown();
