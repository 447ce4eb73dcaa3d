// Fuzz target of the graph-file readers: the input is the bytes of a graph
// file, replayed as an as-is graph (drawn in an off-screen window, then
// saved and drawn again from what was saved), redrawn into a cell of an
// old-style page, and converted by translate to PostScript, a Windows
// metafile and an enhanced metafile, each of which replays the as-is stream
// through its own device.  The graphs are closed after each input.
#include <cstddef>
#include <cstdint>

#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphlegacy.h"
#include "tests/fuzz/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fz_session_start();
  fz_session_reset();
  fz_write_file("in.gph", data, size);
  fz_break_after(2000);
  if (fz_exec("capture _asis use in.gph") == 0) {
    (void)fz_exec("capture _asis save out.gph, replace");
    (void)fz_exec("capture _asis use out.gph");
  }
  (void)fz_exec("capture graph7 using in.gph, saving(old.gph, replace)");
  (void)fz_exec("capture translate in.gph out.eps, translator(gph2eps) replace");
  (void)fz_exec("capture translate in.gph out.wmf, translator(gph2wmf) replace");
  (void)fz_exec("capture translate in.gph out.emf, translator(gph2emf) replace");
  fz_break_stop();
  fz_check_console("gph");
  if (gph_old_open) (void)gph_old_end(false);
  gdi_close();
  gph_window_close(nullptr);
  return 0;
}
