// The PostScript writer as a graph device: the file's header and trailer
// around the page.
#include "graphics/export/psdevice.h"

#include <cstring>

#include "engine/core/filexfer.h"
#include "graphics/core/gphctx.h"

namespace {

void put(PsDevice *ps, const char *text) {
  const size_t n = std::strlen(text);
  if (!ps->failed && file_write_u(ps->fd, text, n) != n) ps->failed = 1;
}

void trailer(PsDevice *ps) {
  if (!ps->page_done) put(ps, "S showpage\n%%EOF\n");
  ps->page_done = 1;
}

}  // namespace

bool ps_device(void *user, int32_t code) {
  auto *ps = static_cast<PsDevice *>(user);
  switch (code) {
    case GDEV_BEGIN: ps->page_done = 0; return false;
    case GPH_OP_PAGE:
      put(ps, ps->eps ? "%!PS-Adobe-2.0 EPSF-2.0\n" : "%!PS-Adobe-2.0\n");
      put(ps, "%% This is a Nuvra generated postscript file\n");
      return false;
    case GPH_OP_END: trailer(ps); return true;
    case GDEV_END: trailer(ps); return false;
    default: return false;
  }
}
