// The HTTP client: one HTTP/1.0 GET of a resource into an open local file,
// straight to the server or through the proxy, on a non-blocking socket
// whose every wait is a polling loop that ends on Break or a time-out.
#pragma once
#include <cstddef>
#include <cstdint>

// A URL of this many characters or more is refused as invalid.
constexpr size_t HTTP_URL_MAX = 520;
// The largest site table or package description a download may bring.
constexpr int64_t HTTP_SITEFILE_MAX = 16 << 20;

// The pending network error: set by the client when a transfer fails,
// cleared by every file open and before every URL attempt.
extern int http_error_pending;

// The request of one fetch.  The caller fills out_fd, host, port and path
// after http_init.
struct HttpContext {
  int out_fd = -1;
  int port = 80;
  int sock = -1;
  int rpos = 0;       // next byte of rbuf
  int rcount = 0;     // bytes in rbuf
  bool eos = false;   // the stream has ended: no more receives
  int64_t max_body = 0;  // bytes the body may hold (more is 674); 0 no bound
  char path[2048] = "";
  char host[500] = "";
  char rbuf[1025] = "";
};

// The client's own codes (http_error_rc turns them into return codes).
enum : int {
  HTTP_OK = 0, HTTP_BREAK = 1, HTTP_NOHOST = 2, HTTP_NOSOCKET = 3, HTTP_CONNECT = 4,
  HTTP_SEND = 5, HTTP_CLOSED = 6, HTTP_RECV = 7, HTTP_LONGLINE = 8, HTTP_WRITE = 9,
  HTTP_BADSTATUS = 10, HTTP_SCHEME = 11, HTTP_PORT = 12, HTTP_BADURL = 13,
  HTTP_NONBLOCK = 16, HTTP_PROXY_CONNECT = 18, HTTP_PROXY_SEND = 19, HTTP_PROXY_HOST = 20,
  HTTP_TIMEOUT = 21, HTTP_MOVED = 301, HTTP_FOUND = 302, HTTP_CLIENT = 400, HTTP_AUTH = 401,
  HTTP_NOTFOUND = 404, HTTP_SERVER = 500,
};

// Clears the context (port 80, no file, empty buffers); 0.
[[nodiscard]] int http_init(HttpContext *ctx);
// Resolves, connects, sends the request and writes the answer's body into
// ctx->out_fd; 0 or the client's code.  Status texts go to the status bar.
[[nodiscard]] int http_fetch(HttpContext *ctx, bool noisy);
// The return code of a client code, with its message unless quiet: 0 stays
// 0, a negative code is a return code already reported (returned negated).
[[nodiscard]] int http_error_rc(int code, const char *url, bool quiet);
// The location named by the last redirection answer.
const char *http_location();
// Forgets the cached host address, so that the next fetch resolves again.
void http_forget_host();
// Test seam: called with the name at every resolution the client makes.
extern void (*http_resolve_tap)(const char *name);
// Test seam: the clock of the time-outs, in seconds.
extern double (*http_clock_hook)();

// The proxy settings of the client (net_proxy): texts of at most 499
// characters, cut when longer.
void http_set_proxy_host(const char *text);
void http_set_proxy_user(const char *text);
void http_set_proxy_password(const char *text);
void http_set_proxy_port(int port);
