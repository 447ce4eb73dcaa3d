// The PostScript writer as a graph device: the file's header and trailer
// around the page.
#include "graphics/export/psdevice.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "graphics/core/gphctx.h"

namespace {

void put(PsDevice *ps, const char *text) {
  size_t left = std::strlen(text);
  while (left > 0 && !ps->failed) {
    const ssize_t n = write(ps->fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ps->failed = 1;
      return;
    }
    text += n;
    left -= (size_t)n;
  }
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
