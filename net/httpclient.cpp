// The HTTP client: HTTP/1.0 GET over a non-blocking TCP socket, directly or
// through the proxy, with every wait a loop of short poll(2) slices that
// runs the message poll and ends on Break or on the time-out settings.
#include "net/httpclient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "net/netprefs.h"
#include "w/console.h"

int http_error_pending = 0;
void (*http_resolve_tap)(const char *name) = nullptr;
double (*http_clock_hook)() = nullptr;

void http_set_proxy_host(const char *text) { txt_lcopy(net_proxy.host, text, sizeof net_proxy.host); }
void http_set_proxy_user(const char *text) { txt_lcopy(net_proxy.user, text, sizeof net_proxy.user); }
void http_set_proxy_password(const char *text) {
  txt_lcopy(net_proxy.password, text, sizeof net_proxy.password);
}
void http_set_proxy_port(int port) { net_proxy.port = port; }

namespace {

// One resolution serves the request that made it and up to 21 further
// requests to the same name (a package install fetches many files).
constexpr int NAME_CACHE_USES = 20;
struct NameCache {
  std::string name;
  in_addr addr{};
  int uses = 0;
};
NameCache name_cache;

char location[504];

// Seconds on the client's clock: the steady clock, or the test seam.
double now_seconds() {
  if (http_clock_hook) return http_clock_hook();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whole seconds since start.
int seconds_since(double start) { return (int)(now_seconds() - start); }

// Slice of one wait, in milliseconds: short enough that a Break is seen at
// once.
constexpr int WAIT_SLICE_MS = 50;

// Ends of waits: ready, failure, Break, time-out.
enum : int { WAIT_READY = 0, WAIT_ERROR = -1, WAIT_BREAK = -2, WAIT_TIMEOUT = -3 };

// The socket trace of `set debug on`: one line per socket call, in the
// error style, as "socket(2,1,0) = 5".
template <typename... Args>
void sock_trace(const char *fmt, Args... args) {
  if (!debug) return;
  char line[128];
  snprintf(line, sizeof line, fmt, args...);
  out_line_in(OUT_ERROR, {line});
}

int set_sticky(int code) {
  if (!http_error_pending) http_error_pending = code;
  return http_error_pending;
}

// Waits until the socket is ready for events, polling the console between
// slices; seconds bounds the wait.
int wait_socket(int fd, short events, int seconds) {
  const double start = now_seconds();
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, WAIT_SLICE_MS);
    if (r > 0) return WAIT_READY;
    if (r < 0 && errno != EINTR) return WAIT_ERROR;
    if (++poll_counter >= pollrate) poll_messages();
    if (break_pending) return WAIT_BREAK;
    if (seconds_since(start) >= seconds) return WAIT_TIMEOUT;
  }
}

int connect_socket(int fd, const sockaddr_in &addr) {
  const int r = connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
  sock_trace("connect(%d) = %d", fd, r);
  if (r == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return WAIT_ERROR;
  if (int w = wait_socket(fd, POLLOUT, timeout1)) return w;
  if (!getsockopt_on) return 0;  // writable is taken as connected
  int err = 0;
  socklen_t len = sizeof err;
  const int g = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
  sock_trace("getsockopt(%d,SO_ERROR) = %d (%d)", fd, g, err);
  if (g != 0 || err != 0) return WAIT_ERROR;
  return 0;
}

// Sends the whole text; 0 or a wait end.
int send_all(int fd, const std::string &text) {
  size_t done = 0;
  const double start = now_seconds();
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    sock_trace("send(%d,%d) = %d", fd, (int)(text.size() - done), (int)n);
    if (n > 0) {
      done += (size_t)n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return WAIT_ERROR;
    const int left = timeout2 - seconds_since(start);
    if (int w = wait_socket(fd, POLLOUT, left > 0 ? left : 0)) return w;
  }
  return 0;
}

// One receive of at most n bytes: the count (0 at the end) or a wait end.
// Every receive is a step of the poll with the Break tested first: a body
// that keeps arriving never waits, and is left within one receive of a
// Break.
long recv_some(int fd, char *buf, size_t n) {
  if (poll_step()) return WAIT_BREAK;
  const double start = now_seconds();
  for (;;) {
    const ssize_t r = recv(fd, buf, n, 0);
    sock_trace("recv(%d,%d) = %d", fd, (int)n, (int)r);
    if (r >= 0) return (long)r;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return WAIT_ERROR;
    if (break_pending) return WAIT_BREAK;
    const int left = timeout2 - seconds_since(start);
    if (int w = wait_socket(fd, POLLIN, left > 0 ? left : 0)) return w;
  }
}

// Ends of the character reader.
enum : int { END_CLOSED = 1000, END_ERROR = 1001, END_BREAK = 1002, END_TIMEOUT = 1003 };

int end_of(long r) {
  return r == 0 ? END_CLOSED : r == WAIT_BREAK ? END_BREAK : r == WAIT_TIMEOUT ? END_TIMEOUT : END_ERROR;
}

int raw_getc(HttpContext *c) {
  if (c->eos) return END_CLOSED;
  if (c->rpos >= c->rcount) {
    const long r = recv_some(c->sock, c->rbuf, 1024);
    if (r <= 0) {
      c->eos = true;
      c->rpos = c->rcount = 0;
      return end_of(r);
    }
    c->rcount = (int)r;
    c->rpos = 0;
  }
  return (unsigned char)c->rbuf[c->rpos++];
}

// The next character, CR LF and a lone CR read as LF.
int http_getc(HttpContext *c) {
  const int ch = raw_getc(c);
  if (ch != '\r') return ch;
  const int next = raw_getc(c);
  if (next != '\n' && next < 256) --c->rpos;
  return '\n';
}

constexpr int LINE_SIZE = 2048;

// A line with its LF into line, its length in *length; 0 or the sticky
// code.  With a prefix (in capitals), a line that does not begin with it in
// either case is an unexpected answer, known as soon as its first bytes
// differ.
int http_readline(HttpContext *c, char *line, int *length, const char *prefix = nullptr) {
  int n = 0;
  for (;;) {
    const int ch = http_getc(c);
    if (ch >= END_CLOSED) {
      return set_sticky(ch == END_CLOSED   ? HTTP_CLOSED
                        : ch == END_ERROR  ? HTTP_RECV
                        : ch == END_BREAK  ? HTTP_BREAK
                                           : HTTP_TIMEOUT);
    }
    if (prefix && !prefix[n]) prefix = nullptr;
    if (prefix && toupper(ch) != prefix[n]) return set_sticky(HTTP_BADSTATUS);
    if (n >= LINE_SIZE - 2) return set_sticky(HTTP_LONGLINE);
    line[n++] = (char)ch;
    if (ch == '\n') break;
  }
  line[n] = 0;
  *length = n;
  return 0;
}

std::string base64(const std::string &in) {
  static const char *abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const uint32_t v = (uint32_t)(unsigned char)in[i] << 16 | (uint32_t)(unsigned char)in[i + 1] << 8 |
                       (unsigned char)in[i + 2];
    out += abc[v >> 18];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += abc[v & 63];
  }
  if (i < in.size()) {
    uint32_t v = (uint32_t)(unsigned char)in[i] << 16;
    if (i + 1 < in.size()) v |= (uint32_t)(unsigned char)in[i + 1] << 8;
    out += abc[v >> 18];
    out += abc[(v >> 12) & 63];
    out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The request is built in 1000 bytes and the proxy credentials are encoded
// in 200: longer ones are refused before any connection.
constexpr size_t REQUEST_LINE_MAX = 1000;
constexpr size_t CREDENTIALS_MAX = 147;

std::string host_port(const HttpContext *c) { return std::string(c->host) + ":" + std::to_string(c->port); }

std::string request_line(const HttpContext *c) {
  const std::string target = net_proxy.use ? "http://" + host_port(c) + c->path : std::string(c->path);
  return "GET " + target + " HTTP/1.0\r\n";
}

int send_request(HttpContext *c) {
  out_status_text("requesting link...");
  const bool proxy = net_proxy.use;
  const std::string hostport = host_port(c);
  std::string items[7];
  items[0] = request_line(c);
  if (proxy && net_proxy.auth)
    items[1] = "Proxy-Authorization: Basic " +
               base64(std::string(net_proxy.user) + ":" + net_proxy.password) + "\r\n";
  items[2] = proxy ? "Proxy-Connection: Keep-Alive\r\n" : "Connection: Keep-Alive\r\n";
  items[3] = "User-Agent: Nuvra/10.0 (Unix)\r\n";
  items[4] = "Host: " + hostport + "\r\n";
  items[5] = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";
  items[6] = "\r\n";
  for (const std::string &item : items) {
    if (item.empty()) continue;
    const int r = send_all(c->sock, item);
    if (r == WAIT_TIMEOUT) return set_sticky(HTTP_TIMEOUT);
    if (r == WAIT_BREAK) return set_sticky(HTTP_BREAK);
    if (r) return set_sticky(proxy ? HTTP_PROXY_SEND : HTTP_SEND);
  }
  return 0;
}

bool write_body(int fd, const char *data, size_t n) {
  return n == 0 || file_write_checked(fd, data, n) == false;
}

// The progress marks of the status bar: one per fortieth of a known length.
struct Progress {
  int64_t length = 0;
  int step = 0;
  void start() {
    if (length > 0) out_status_text("Percent complete: 0");
  }
  void advance(int64_t received) {
    if (length <= 0) return;
    const int now = (int)((40.0 * (double)received) / (double)length);
    for (int s = step + 1; s <= now && s <= 40; ++s) {
      char mark[16];
      if (s % 4 == 0)
        snprintf(mark, sizeof mark, "%d", s / 4 * 10);
      else
        snprintf(mark, sizeof mark, ".");
      out_status_append(mark);
    }
    if (now > step) step = now;
  }
};

// A header block of more lines or bytes than these is no server's answer
// (a stream of headers without end is not waited for).
constexpr int HEADER_LINES_MAX = 256;
constexpr int HEADER_BYTES_MAX = 64 * 1024;

int read_response(HttpContext *c) {
  file_write_reset();
  out_status_text("receiving...");
  char line[LINE_SIZE];
  int length = 0;
  // An answer that does not begin with a status line is not taken as a
  // body: binary bytes or a blank line from some other service are refused.
  if (int rc = http_readline(c, line, &length, "HTTP/")) return rc;

  int redirect = 0;
  if (const char *sp = strchr(line, ' ')) {
    const char *q = sp + 1;
    int k = 0;
    while (k < 5 && isdigit((unsigned char)q[k])) ++k;
    if (k <= 4 && q[k] == ' ') {
      if (k == 0) return set_sticky(HTTP_BADSTATUS);
      const int code = atoi(q);
      if (code >= 500 && code <= 599) return set_sticky(HTTP_SERVER);
      if (code == 401) return set_sticky(HTTP_AUTH);
      if (code == 404) return set_sticky(HTTP_NOTFOUND);
      if (code >= 400 && code <= 499) return set_sticky(HTTP_CLIENT);
      if (code == 301 || code == 302) redirect = code;
    }
  }

  Progress progress;
  bool known = false;
  location[0] = 0;
  int lines = 0, bytes = 0;
  for (;;) {
    if (int rc = http_readline(c, line, &length)) return rc;
    if (line[0] == '\n') break;
    bytes += length;
    if (++lines > HEADER_LINES_MAX || bytes > HEADER_BYTES_MAX) return set_sticky(HTTP_BADSTATUS);
    for (char *p = line; *p; ++p) *p = (char)tolower((unsigned char)*p);
    if (redirect && strncmp(line, "location: ", 10) == 0) {
      std::string loc = line + 10;
      while (!loc.empty() && (loc.back() == '\n' || loc.back() == '\r')) loc.pop_back();
      txt_lcopy(location, loc.c_str(), sizeof location);
      return set_sticky(redirect);
    }
    if (!redirect && strncmp(line, "content-length: ", 16) == 0) {
      const char *d = line + 16;
      // A negative length is no length a body can have.
      if (d[0] == '-' && isdigit((unsigned char)d[1])) return set_sticky(HTTP_BADSTATUS);
      const char *e = d;
      while (isdigit((unsigned char)*e)) ++e;
      int64_t v = 0;
      auto [next, ec] = std::from_chars(d, e, v);
      // A length beyond 64 bits is no length any file can have.
      if (ec == std::errc::result_out_of_range) return set_sticky(HTTP_BADSTATUS);
      if (e > d && ec == std::errc() && next == e) {
        progress.length = v;
        known = true;
      }
    }
    if (break_pending) return set_sticky(HTTP_BREAK);
  }
  if (redirect) return set_sticky(redirect);

  if (c->max_body > 0 && known && progress.length > c->max_body) return set_sticky(HTTP_BADSTATUS);
  progress.start();
  int64_t written = 0;
  // Writes what arrived: no more than a known length (what follows it is
  // not the body's), nor beyond the caller's bound.
  auto keep = [&](const char *data, int64_t n) {
    if (known && n > progress.length - written) n = progress.length - written;
    if (c->max_body > 0 && written + n > c->max_body) return set_sticky(HTTP_BADSTATUS);
    if (!write_body(c->out_fd, data, (size_t)n)) return set_sticky(HTTP_WRITE);
    written += n;
    progress.advance(written);
    return 0;
  };
  if (int rc = keep(c->rbuf + c->rpos, c->rcount - c->rpos)) return rc;
  c->rpos = c->rcount;
  long end = 0;
  while (!(known && written >= progress.length) && !c->eos) {
    const long r = recv_some(c->sock, line, sizeof line);
    if (r <= 0) {
      end = r;
      break;
    }
    if (int rc = keep(line, r)) return rc;
  }
  if (progress.length > 0)
    out_status_append("...done");
  else
    out_status_text("done");
  if (end == WAIT_TIMEOUT) return set_sticky(HTTP_TIMEOUT);
  if (end == WAIT_BREAK) return set_sticky(HTTP_BREAK);
  if (end < 0) return set_sticky(HTTP_RECV);
  if (known && progress.length > 0 && written < progress.length) return set_sticky(HTTP_CLOSED);
  return 0;
}

bool resolve(const char *name, in_addr *addr) {
  if (name_cache.name == name && name_cache.uses <= NAME_CACHE_USES) {
    ++name_cache.uses;
    *addr = name_cache.addr;
    return true;
  }
  name_cache.uses = 0;
  if (http_resolve_tap) http_resolve_tap(name);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *res = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &res) != 0 || !res) {
    name_cache.name.clear();
    return false;
  }
  name_cache.name = name;
  name_cache.addr = reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr;
  freeaddrinfo(res);
  *addr = name_cache.addr;
  return true;
}

}  // namespace

const char *http_location() { return location; }
void http_forget_host() { name_cache.name.clear(); }

int http_init(HttpContext *ctx) {
  *ctx = HttpContext{};
  return 0;
}

int http_fetch(HttpContext *c, bool noisy) {
  if (http_error_pending) return http_error_pending;
  out_status_text("looking up host...");
  // Every way out, a failure too, puts the working folder back in the
  // status bar.
  struct StatusBack {
    ~StatusBack() { out_status_text(nullptr); }
  } status_back;
  const bool proxy = net_proxy.use;
  const char *name = proxy ? net_proxy.host : c->host;
  const int port = proxy ? net_proxy.port : c->port;
  if (proxy && !name[0]) return set_sticky(HTTP_PROXY_HOST);
  if (request_line(c).size() > REQUEST_LINE_MAX) return set_sticky(HTTP_BADURL);
  if (proxy && net_proxy.auth && strlen(net_proxy.user) + 1 + strlen(net_proxy.password) > CREDENTIALS_MAX) {
    if (noisy) out_line_in(OUT_ERROR, {"proxy user and password too long"});
    return set_sticky(-198);
  }
  in_addr addr{};
  if (!resolve(name, &addr)) return set_sticky(proxy ? HTTP_PROXY_HOST : HTTP_NOHOST);

  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((uint16_t)port);
  sa.sin_addr = addr;
  out_status_text("opening connection (local)...");
  c->sock = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sock_trace("socket(%d,%d,%d) = %d", AF_INET, SOCK_STREAM, 0, c->sock);
  int rc = 0;
  if (c->sock < 0) {
    rc = set_sticky(HTTP_NOSOCKET);
  } else {
    out_status_text("contacting host...");
    const int r = connect_socket(c->sock, sa);
    if (r == WAIT_BREAK)
      rc = set_sticky(HTTP_BREAK);
    else if (r == WAIT_TIMEOUT)
      rc = set_sticky(HTTP_TIMEOUT);
    else if (r)
      rc = set_sticky(proxy ? HTTP_PROXY_CONNECT : HTTP_CONNECT);
  }
  if (!rc) rc = send_request(c);
  if (!rc) rc = read_response(c);
  if (c->sock >= 0) {
    const int r = close(c->sock);
    sock_trace("close(%d) = %d", c->sock, r);
  }
  c->sock = -1;
  return rc;
}

int http_error_rc(int code, const char *url, bool quiet) {
  if (code == 0) return 0;
  if (code < 0) return -code;
  auto standard = [quiet](int rc) { return quiet ? rc : err_report(rc); };
  switch (code) {
    case HTTP_BREAK: return 1;
    case HTTP_NOHOST: return standard(631);
    case HTTP_NOSOCKET: return standard(678);
    case HTTP_CONNECT: return standard(677);
    case HTTP_SEND: return standard(676);
    case HTTP_CLOSED: return standard(612);
    case HTTP_RECV: return standard(691);
    case HTTP_LONGLINE:
      if (!quiet) out_line_in(OUT_ERROR, {"line too long from server"});
      return 691;
    case HTTP_WRITE: return quiet ? 699 : file_error(699, nullptr);
    case HTTP_BADSTATUS: return standard(674);
    case HTTP_SCHEME: return standard(671);
    case HTTP_PORT: return standard(670);
    case HTTP_BADURL: return standard(669);
    case 14: return standard(668);
    case 15: return standard(667);
    case HTTP_NONBLOCK: return standard(665);
    case HTTP_PROXY_CONNECT: return standard(663);
    case HTTP_PROXY_SEND: return standard(662);
    case HTTP_PROXY_HOST: return standard(660);
    case HTTP_TIMEOUT: return standard(2);
    case HTTP_MOVED:
    case HTTP_FOUND:
      if (!quiet) {
        out_line_in(OUT_ERROR, {"file ", url, " not found"});
        const char *how = code == HTTP_MOVED ? "permanently" : "temporarily";
        if (location[0])
          out_line_in(OUT_ERROR, {"server says file ", how, " redirected to ", location});
        else
          out_line_in(OUT_ERROR, {"server says file ", how, " redirected but did not give new location"});
      }
      return 601;
    case HTTP_CLIENT: return standard(672);
    case HTTP_AUTH: return standard(673);
    case HTTP_NOTFOUND: {
      const int rc = net_proxy.use ? 661 : 601;
      return quiet ? rc : file_error(rc, url);
    }
    case HTTP_SERVER: return standard(675);
    default: {
      if (!quiet) {
        char msg[32];
        snprintf(msg, sizeof msg, "web error %d", code);
        out_line_in(OUT_ERROR, {msg});
      }
      return 679;
    }
  }
}
