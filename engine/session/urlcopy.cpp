// URL copies: a URL taken apart and fetched by the HTTP client into a new
// local file, local files copied block by block, and downloaded copies
// checked against the ".sum" file that lies beside their source.
#include "engine/session/urlcopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/datacmd/checksum.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "net/httpclient.h"
#include "w/console.h"

namespace {

// A download into the package archive is retried this often after a
// failed receive; every other host gets one attempt.
constexpr int ARCHIVE_ATTEMPTS = 10;
constexpr int COPY_BLOCK = 1024;

bool from_archive(const char *src) {
  const size_t n = strlen(netloc_site_address);
  return strncmp(src, netloc_site_address, n) == 0 && (src[n] == '/' || src[n] == 0);
}

// Creates the download's file: new, readable by its owner only, and never
// through a symbolic link.  The descriptor or the negated code after its
// message unless quiet.
int create_download(const char *dst, bool quiet) {
  const int fd = file_retry([&] { return open(dst, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
  if (fd >= 0) return fd;
  // An open a Break broke off is the Break.
  if (errno == EINTR) return -1;
  const int rc = errno == EEXIST ? 602 : 603;
  return -(quiet ? rc : file_error(rc, dst));
}

void print_not(const char *src, const char *what) {
  out_line_in(OUT_ERROR, {src, what});
}

}  // namespace

int url_fetch_http(const char *url, const char *dst, int flags) {
  HttpContext ctx;
  if (int rc = http_init(&ctx)) return rc;
  const std::string u = url;
  if (u.size() >= HTTP_URL_MAX) return HTTP_BADURL;
  if (u.size() < 4) return HTTP_SCHEME;
  const size_t colon = u.find(':');
  if (colon == std::string::npos || u.compare(colon, 3, "://") != 0) return HTTP_SCHEME;
  std::string scheme = u.substr(0, colon);
  if (scheme.size() > 9) return HTTP_SCHEME;
  for (char &c : scheme) c = (char)tolower((unsigned char)c);
  if (scheme != "http") return HTTP_SCHEME;
  std::string_view rest = std::string_view(u).substr(colon + 3);

  const size_t host_end = std::min(rest.find_first_of(":/"), rest.size());
  const std::string_view host = rest.substr(0, host_end);
  if (host.size() >= sizeof ctx.host) return HTTP_BADURL;
  rest.remove_prefix(host_end);
  if (!rest.empty() && rest[0] == ':') {
    size_t k = 1;
    while (k < rest.size() && isdigit((unsigned char)rest[k])) ++k;
    if (k > 1) {
      // Ports are 16-bit: a larger number would wrap to another port.
      int port = 0;
      auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + k, port);
      if (ec != std::errc() || end != rest.data() + k || port > 65535) return HTTP_PORT;
      ctx.port = port;
    }
    rest.remove_prefix(k);
  }
  const std::string path = rest.empty() ? std::string("/") : std::string(rest);
  if (path[0] != '/' || path.size() >= sizeof ctx.path) return HTTP_BADURL;
  memcpy(ctx.host, host.data(), host.size());
  ctx.host[host.size()] = 0;
  memcpy(ctx.path, path.c_str(), path.size() + 1);

  const int fd = create_download(dst, flags & FO_QUIET);
  if (fd < 0) return fd;
  ctx.out_fd = fd;
  if (flags & FO_SITEFILE) ctx.max_body = HTTP_SITEFILE_MAX;
  int code = http_fetch(&ctx, !(flags & FO_QUIET));
  if (close(fd) != 0 && code == 0) code = HTTP_WRITE;
  if (code) unlink(dst);
  return code;
}

int url_fetch(const char *src, const char *dst, int flags) {
  // A name the file layer opens as a URL is fetched as one even when its
  // scheme is no scheme ("+x://y"): copied as a local file it would come
  // back here through the file layer without end.
  if (!path_isurl(src) && !file_is_url(src)) return file_copy(src, dst, flags | FO_WRITE);
  http_error_pending = 0;
  int attempts = from_archive(src) ? ARCHIVE_ATTEMPTS : 1;
  int code;
  for (;;) {
    code = url_fetch_http(src, dst, flags | FO_WRITE);
    if (code != HTTP_RECV || --attempts <= 0) break;
    http_error_pending = 0;
  }
  return http_error_rc(code, src, flags & FO_QUIET);
}

int url_copy_checked(const char *src, const char *dst, int flags) {
  int rc = url_fetch(src, dst, flags);
  if (rc == 0 && checksum && !(flags & FO_NOCHECK) && path_isurl(src))
    rc = checksum_verify(src, dst, !(flags & FO_QUIET));
  else
    return rc;
  if (rc) {
    print_not(src, " not copied");
    file_unlink(dst);
  }
  return rc;
}

int checksum_verify(const char *src, const char *copy, bool noisy) {
  std::vector<char> dir(strlen(src) + 2), file(strlen(src) + 2);
  path_split(src, dir.data(), file.data());
  std::string name = file.data();
  const char *dot = path_last_dot(file.data());
  if (dot != file.data()) {
    if (strcmp(dot, ".sum") == 0) return 0;  // a checksum file is not itself checked
    name.resize((size_t)(dot - file.data()));
  }
  name += ".sum";
  std::vector<char> sumname(strlen(src) + name.size() + 8);
  if (!path_join(sumname.data(), sumname.size(), dir.data(), name.c_str())) return 0;

  SumRecord ref{}, mine{};
  switch (sum_read(sumname.data(), &ref)) {
    case 1: return 0;  // no checksum file: the copy is taken as it is
    case 2: return noisy ? file_error(692, sumname.data()) : 692;
    case 3: return noisy ? err_report(616) : 616;
    case SUM_BROKEN: return 1;
    default: break;
  }
  const int summed = sum_file(copy, &mine);
  if (summed == SUM_BROKEN) return 1;
  if (summed != 0 || sum_differs(mine, ref)) return noisy ? err_report(639) : 639;
  return 0;
}

int file_copy(const char *src, const char *dst, int flags) {
  const int base = flags & ~(FO_WRITE | FO_APPEND);
  std::string s = src, d = dst;
  const int in = file_open(s.data(), base | FO_READ);
  if (in < 0) return -in;
  const int out = file_open(d.data(), base | FO_WRITE | (flags & FO_APPEND));
  if (out < 0) {
    (void)file_close(in);
    return -out;
  }
  // A failed copy leaves nothing: a new or replaced file stays under its
  // temporary name and goes, the old one staying as it was.
  auto fail = [&](int rc) {
    (void)file_close(in);
    file_abandon(out);
    return rc;
  };
  char buf[COPY_BLOCK];
  for (;;) {
    const ssize_t n = file_retry([&] { return read(in, buf, sizeof buf); });
    if (n == 0) break;
    if (n < 0) return fail(errno == EINTR ? 1 : file_error(692, src));
    if (++poll_counter >= pollrate) poll_messages();
    if (break_pending) return fail(1);
    errno = 0;
    if (file_write_u(out, buf, (size_t)n) != (size_t)n) return fail(file_write_error(errno, "write", dst));
  }
  (void)file_close(in);
  if (file_close(out) != 0) return file_error(errno == ENOSPC || errno == EDQUOT ? 699 : 693, dst);
  return 0;
}
