// The TIFF preview of an EPS file: the graph's back buffer at one pixel per
// point written to a temporary file, then the EPS file replaced by the
// preview header, the EPS and the TIFF, copied in pieces of 1,024 bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/filexfer.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "graphics/export/psdevice.h"
#include "graphics/export/tifexport.h"

namespace {

void le32(uint8_t *p, uint32_t v) {
  p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8), p[2] = (uint8_t)(v >> 16), p[3] = (uint8_t)(v >> 24);
}

// The whole of file in into out from its start; false when a read or write failed.
bool copy_all(int in, int out) {
  if (lseek(in, 0, SEEK_SET) != 0) return false;
  uint8_t block[1024];
  for (;;) {
    const ssize_t n = file_retry([&] { return read(in, block, sizeof block); });
    if (n < 0) return false;
    if (n == 0) return true;
    if (file_write_checked(out, block, (size_t)n)) return false;
  }
}

off_t size_of(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? st.st_size : -1;
}

}  // namespace

int eps_add_preview(GraphContext *ctx, PsDevice *ps, const char *name) {
  if (!ps->preview) return 691;
  const int eps = file_open_local(name, FO_READ | FO_QUIET);
  if (eps < 0) return -eps;
  char tif_name[TMP_PATH_SIZE];
  tmp_newname(tif_name);
  const int tif = open(tif_name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (tif < 0) {
    close(eps);
    return 603;
  }
  // One pixel per point of the EPS's bounding box.
  const double W = ps->out_xsize * 72 * ps->mag / 100.0 * ps->xmag / 100.0;
  const double H = ps->out_ysize * 72 * ps->mag / 100.0 * ps->ymag / 100.0;
  int rc = 0;
  if (tif_export(ctx, tif_name, tif, true, 0, (int32_t)W, (int32_t)H)) rc = 691;
  const off_t ps_len = size_of(eps), tif_len = size_of(tif);
  if (!rc && (ps_len < 0 || tif_len < 0 || ps_len > (off_t)UINT32_MAX - 32 - tif_len)) rc = 691;
  FileReplace out;
  if (!rc) rc = file_replace_begin(name, FO_REPLACE, FILE_USER_MODE, &out);
  if (!rc) {
    uint8_t header[32] = {0xC5, 0xD0, 0xD3, 0xC6};
    le32(header + 4, 32);
    le32(header + 8, (uint32_t)ps_len);
    le32(header + 20, 32 + (uint32_t)ps_len);
    le32(header + 24, (uint32_t)tif_len);
    header[28] = header[29] = 0xFF;
    file_write_reset();
    const bool ok = !file_write_checked(out.fd, header, sizeof header) && copy_all(eps, out.fd) &&
                    copy_all(tif, out.fd);
    file_write_reset();
    if (!ok) {
      file_replace_abort(&out);
      rc = 693;
    } else {
      rc = file_replace_commit(&out);
    }
  }
  close(eps);
  close(tif);
  unlink(tif_name);
  return rc;
}
