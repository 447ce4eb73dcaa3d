// URL copies.  Until the HTTP client exists every fetch fails as for an
// unreachable host, so the file layer's handling of URLs can run.
#include "engine/session/urlcopy.h"

#include "engine/core/errors.h"
#include "engine/session/filelayer.h"
#include "net/httpclient.h"

int url_fetch(const char *src, const char *dst, int flags) {
  (void)dst;
  http_error_pending = 0;
  if (!path_isurl(src)) return (flags & FO_QUIET) ? 601 : file_error(601, src);
  return (flags & FO_QUIET) ? 631 : err_report(631);
}

int checksum_verify(const char *src, const char *copy, bool noisy) {
  (void)src;
  (void)copy;
  return noisy ? err_report(639) : 639;
}
