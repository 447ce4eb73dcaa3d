// Limits of the HTTP client, against a loopback server the test starts: a
// URL or request line too long and proxy credentials too long are refused
// before anything is sent, a Content-Length past 64 bits is an unexpected
// answer, a long Location is cut in the message; answers without a status
// line, header blocks past their bounds, site files past 16 MB; the socket
// trace.
#include "net/httpclient.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "engine/session/urlcopy.h"
#include "net/netprefs.h"
#include "session/session_dir.h"
#include "support/loopback_server.h"
#include "w/console.h"

namespace {

using Bodies = std::map<std::string, std::string>;

class Http : public SessionDir {
 protected:
  NetProxy saved_proxy = net_proxy;
  void TearDown() override {
    net_proxy = saved_proxy;
    debug = 0;
    SessionDir::TearDown();
  }
  static int fetch(const std::string &url, int flags = FO_QUIET) {
    unlink("copy");
    return url_fetch(url.c_str(), "copy", flags);
  }
};

TEST_F(Http, LongUrlsAndRequestLinesAreRefusedUnsent) {
  LoopbackServer server(Bodies{{"/a.txt", "body"}});
  const std::string base = server.url("/");
  const std::string at519 = base + std::string(519 - base.size(), 'p');
  EXPECT_EQ(fetch(at519), 601);  // sent, and not there
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(fetch(at519 + "q"), 669);  // 520 characters
  EXPECT_EQ(server.requests().size(), 1u);

  // A path that the URL rule lets through only from another caller.
  HttpContext ctx;
  ASSERT_EQ(http_init(&ctx), 0);
  snprintf(ctx.host, sizeof ctx.host, "127.0.0.1");
  ctx.port = server.port();
  ctx.path[0] = '/';
  memset(ctx.path + 1, 'x', 985);
  ctx.path[986] = 0;  // "GET " + 986 + " HTTP/1.0\r\n" is 1001 bytes
  http_error_pending = 0;
  gui_status_set("stale");
  EXPECT_EQ(http_fetch(&ctx, false), HTTP_BADURL);
  EXPECT_EQ(server.requests().size(), 1u);
  // The status bar shows the working folder again.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_STREQ(gui_status_text(), here);
  http_error_pending = 0;
}

TEST_F(Http, ProxyCredentialsAreBounded) {
  LoopbackServer server(Bodies{{"http://127.0.0.1:9/a.txt", "via proxy"}});
  net_proxy.use = true;
  net_proxy.auth = true;
  snprintf(net_proxy.host, sizeof net_proxy.host, "127.0.0.1");
  net_proxy.port = server.port();
  snprintf(net_proxy.user, sizeof net_proxy.user, "u");
  snprintf(net_proxy.password, sizeof net_proxy.password, "p:w");
  EXPECT_EQ(fetch("http://127.0.0.1:9/a.txt"), 0);
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string req = server.requests()[0];
  EXPECT_EQ(req.rfind("GET http://127.0.0.1:9/a.txt HTTP/1.0\r\n", 0), 0u);
  EXPECT_NE(req.find("\r\nProxy-Authorization: Basic dTpwOnc=\r\n"), std::string::npos);
  EXPECT_NE(req.find("\r\nProxy-Connection: Keep-Alive\r\n"), std::string::npos);

  // 147 bytes joined pass, 148 are refused before any connection.
  snprintf(net_proxy.user, sizeof net_proxy.user, "%s", std::string(100, 'u').c_str());
  snprintf(net_proxy.password, sizeof net_proxy.password, "%s", std::string(46, 'w').c_str());
  EXPECT_EQ(fetch("http://127.0.0.1:9/a.txt"), 0);
  EXPECT_EQ(server.requests().size(), 2u);
  snprintf(net_proxy.password, sizeof net_proxy.password, "%s", std::string(47, 'w').c_str());
  OutputRecorder out;
  EXPECT_EQ(fetch("http://127.0.0.1:9/a.txt", 0), 198);
  EXPECT_NE(out.all().find("proxy user and password too long"), std::string::npos);
  EXPECT_EQ(server.requests().size(), 2u);

  // Not found through the proxy; a proxy without a host is never contacted.
  net_proxy.auth = false;
  out.clear();
  EXPECT_EQ(fetch("http://127.0.0.1:9/none.txt", 0), 661);
  EXPECT_NE(out.all().find("host or file http://127.0.0.1:9/none.txt"), std::string::npos)
      << out.all();
  EXPECT_EQ(server.requests().size(), 3u);
  net_proxy.host[0] = 0;
  EXPECT_EQ(fetch("http://127.0.0.1:9/a.txt"), 660);
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(Http, ContentLengthAndLocationBounds) {
  const std::string far(600, 'L');
  LoopbackServer server(Bodies{}, Bodies{
      {"/huge", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc"},
      {"/big", "HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\nabc"},
      {"/moved", "HTTP/1.0 302 Found\r\nLocation: http://x/" + far + "\r\n\r\n"},
  });
  EXPECT_EQ(fetch(server.url("/huge")), 674);
  EXPECT_EQ(fetch(server.url("/big")), 612);  // fits 64 bits; the body ends early
  OutputRecorder out;
  EXPECT_EQ(fetch(server.url("/moved"), 0), 601);
  const std::string text = out.all();
  const size_t at = text.find("temporarily redirected to http://x/");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::string(http_location()).size(), 503u);
  // Cut to the buffer: "http://x/" and 494 of the letters, in lower case.
  EXPECT_NE(text.find("http://x/" + std::string(494, 'l')), std::string::npos);
  EXPECT_EQ(text.find(std::string(495, 'l')), std::string::npos);
}

TEST_F(Http, DebugTracesTheSocketCalls) {
  LoopbackServer server(Bodies{{"/a.txt", "body"}});
  debug = 1;
  OutputRecorder out;
  EXPECT_EQ(fetch(server.url("/a.txt")), 0);
  const std::string text = out.all();
  EXPECT_NE(text.find("socket(2,1,0) = "), std::string::npos) << text;
  EXPECT_NE(text.find("connect("), std::string::npos);
  EXPECT_NE(text.find("send("), std::string::npos);
  EXPECT_NE(text.find("recv("), std::string::npos);
  EXPECT_NE(text.find("close("), std::string::npos);
}

}  // namespace

namespace {

// Answers of the server and what the fetch makes of them.
TEST_F(Http, AnswersTable) {
  const std::string long_header = "X-Pad: " + std::string(2045 - 7, 'h');
  // Bytes of another service, which happen to hold a blank line.
  std::string garbage = "\x89\x01\r\n\r\n";
  for (int i = 0; i < 3150; ++i) garbage += (char)(i * 37 % 251);
  // Header blocks at their bounds: 256 lines; 65,536 bytes (line ends
  // counted once) in 33 lines.
  std::string lines256, bytes64k;
  for (int i = 0; i < 256; ++i) lines256 += "X-A: b\r\n";
  for (int i = 0; i < 32; ++i) bytes64k += long_header + "\r\n";
  const std::string tail64 = "X-End: " + std::string(56, 'e');  // 64 with its line end
  const std::string body5000(5000, 'w'), first2000(2000, 'w');
  const struct Case {
    const char *path;
    std::string reply;
    int rc;
    const char *body;     // the local copy when rc is 0
    const char *message;  // a piece of the message when rc is not 0
  } cases[] = {
      {"/len", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", 0, "hello", ""},
      {"/nolen", "HTTP/1.0 200 OK\r\n\r\nto the close", 0, "to the close", ""},
      {"/zero", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 0, "", ""},
      {"/short", "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nshort", 612, nullptr,
       "unexpected end of file"},
      {"/404", "HTTP/1.0 404 Not Found\r\n\r\n", 601, nullptr, "not found"},
      {"/302", "HTTP/1.0 302 Found\r\nLocation: http://X/New\r\n\r\n", 601, nullptr,
       "server says file temporarily redirected to http://x/new"},
      {"/301", "HTTP/1.0 301 Moved\r\n\r\n", 601, nullptr,
       "permanently redirected but did not give new location"},
      {"/500", "HTTP/1.0 500 Oops\r\n\r\n", 675, nullptr, ""},
      {"/401", "HTTP/1.0 401 Who\r\n\r\n", 673, nullptr, ""},
      {"/403", "HTTP/1.0 403 No\r\n\r\n", 672, nullptr, ""},
      {"/empty", "HTTP/1.0  200\r\n\r\nx", 674, nullptr, ""},
      {"/glued", "HTTP/1.0 200OK\r\n\r\nglued", 0, "glued", ""},
      {"/noblank", "HTTP/1.0\r\n\r\nnone", 0, "none", ""},
      {"/lf", "HTTP/1.0 200 OK\nContent-Length: 2\n\nlf", 0, "lf", ""},
      {"/cr", "HTTP/1.0 200 OK\rContent-Length: 2\r\rcr", 0, "cr", ""},
      {"/h2045", "HTTP/1.0 200 OK\r\n" + long_header + "\r\n\r\nok", 0, "ok", ""},
      {"/h2046", "HTTP/1.0 200 OK\r\n" + long_header + "h\r\n\r\nok", 691, nullptr,
       "line too long from server"},
      // Answers without a status line are no files.
      {"/garbage", garbage, 674, nullptr, "unexpected response from server"},
      {"/blank", "\r\n", 674, nullptr, "unexpected response from server"},
      {"/blankbody", "\r\nbody", 674, nullptr, "unexpected response from server"},
      {"/lower", "http/1.0 200 OK\r\n\r\nlower", 0, "lower", ""},
      {"/nothing", "", 612, nullptr, "unexpected end of file"},
      // Lengths: a negative one is refused; what follows a length is not kept.
      {"/neglen", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nabc", 674, nullptr,
       "unexpected response from server"},
      {"/longer", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", 0, "abc", ""},
      {"/zerolonger", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nabc", 0, "", ""},
      {"/longer2000", "HTTP/1.0 200 OK\r\nContent-Length: 2000\r\n\r\n" + body5000, 0,
       first2000.c_str(), ""},
      // Header blocks: at most 256 lines and 64 KB.
      {"/lines256", "HTTP/1.0 200 OK\r\n" + lines256 + "\r\nok", 0, "ok", ""},
      {"/lines257", "HTTP/1.0 200 OK\r\n" + lines256 + "X-A: b\r\n\r\nok", 674, nullptr,
       "unexpected response from server"},
      {"/bytes64k", "HTTP/1.0 200 OK\r\n" + bytes64k + tail64 + "\r\n\r\nok", 0, "ok", ""},
      {"/bytes64k1", "HTTP/1.0 200 OK\r\n" + bytes64k + tail64 + "e\r\n\r\nok", 674, nullptr,
       "unexpected response from server"},
  };
  Bodies raw;
  for (const Case &c : cases) raw[c.path] = c.reply;
  LoopbackServer server(Bodies{}, raw);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    OutputRecorder out;
    EXPECT_EQ(fetch(server.url(c.path), 0), c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(read_file("copy"), c.body);
    } else {
      EXPECT_NE(access("copy", F_OK), 0);  // no partial copy is left
      EXPECT_NE(out.all().find(c.message), std::string::npos) << out.all();
    }
  }
  // What the server saw of one request.
  const std::string req = server.requests().at(0);
  const std::string port = std::to_string(server.port());
  EXPECT_EQ(req, "GET /len HTTP/1.0\r\nConnection: Keep-Alive\r\nUser-Agent: Nuvra/10.0 (Unix)\r\n"
                 "Host: 127.0.0.1:" + port + "\r\n"
                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n\r\n");
}

}  // namespace

namespace {

int resolutions = 0;
void count_resolution(const char *) { ++resolutions; }

// One resolution serves 22 fetches from a host; forgetting it resolves anew.
TEST_F(Http, NameCache) {
  LoopbackServer server(Bodies{{"/a.txt", "body"}});
  http_forget_host();
  http_resolve_tap = count_resolution;
  resolutions = 0;
  for (int i = 1; i <= 23; ++i) {
    ASSERT_EQ(fetch(server.url("/a.txt")), 0);
    EXPECT_EQ(resolutions, i < 23 ? 1 : 2) << i;
  }
  http_forget_host();
  ASSERT_EQ(fetch(server.url("/a.txt")), 0);
  EXPECT_EQ(resolutions, 3);
  http_resolve_tap = nullptr;
}

// After a fetch, failed or not, the status bar shows the working folder
// again: a host that does not resolve, a proxy without a host, a file not
// found and a file fetched (and a request line too long to send, above).
TEST_F(Http, TheStatusBarShowsTheFolderAfterEveryFetch) {
  LoopbackServer server(Bodies{{"/a.txt", "body"}});
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  const struct {
    const char *what;
    std::string url;
    bool proxy;
    int rc;
  } cases[] = {
      {"unresolved host", "http://nohost.invalid/a.txt", false, 631},
      {"proxy without host", server.url("/a.txt"), true, 660},
      {"not found", server.url("/none.txt"), false, 601},
      {"fetched", server.url("/a.txt"), false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    net_proxy.use = c.proxy;
    net_proxy.host[0] = 0;
    gui_status_set("stale");
    EXPECT_EQ(fetch(c.url), c.rc);
    EXPECT_STREQ(gui_status_text(), here);
  }
}

// The progress marks of a known length, echoed under netdebug.
TEST_F(Http, ProgressTexts) {
  LoopbackServer server(Bodies{{"/a.txt", std::string(4000, 'b')}},
                        Bodies{{"/nolen", "HTTP/1.0 200 OK\r\n\r\nabc"}});
  netdebug = 1;
  {
    OutputRecorder out;
    ASSERT_EQ(fetch(server.url("/a.txt")), 0);
    std::string joined;
    // The echo ends the first piece of the status text with a line end;
    // the marks appended to it follow.
    for (const RecordedWrite &w : out.writes)
      if (w.text != "\n") joined += w.text;
    EXPECT_NE(joined.find("Percent complete: 0...10...20...30...40...50...60...70...80...90...100"
                          "...done"),
              std::string::npos)
        << "[" << joined << "]";
  }
  {
    OutputRecorder out;
    ASSERT_EQ(fetch(server.url("/nolen")), 0);
    EXPECT_NE(out.all().find("done"), std::string::npos);
    EXPECT_EQ(out.all().find("Percent complete"), std::string::npos);
  }
  netdebug = 0;
}

}  // namespace

namespace {

// A peer on the loopback that accepts, reads the request, optionally sends
// a beginning, then either says nothing until it is destroyed or sends one
// piece again and again, until the client goes or a bound is sent.
class LoopbackPeer {
 public:
  explicit LoopbackPeer(std::string first = "", std::string piece = "", size_t bound = 0)
      : first_(std::move(first)), piece_(std::move(piece)), bound_(bound) {
    fd_ = loopback_listen(&port_);
    thread_ = std::thread([this] {
      conn_ = accept(fd_, nullptr, nullptr);
      if (conn_ < 0 || first_.empty()) return;
      char buf[2048];
      (void)recv(conn_, buf, sizeof buf, 0);
      if (send(conn_, first_.data(), first_.size(), MSG_NOSIGNAL) < 0 || piece_.empty()) return;
      for (size_t sent = 0; sent < bound_; sent += piece_.size())
        if (send(conn_, piece_.data(), piece_.size(), MSG_NOSIGNAL) < 0) return;
      shutdown(conn_, SHUT_WR);
    });
  }
  ~LoopbackPeer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    if (conn_ >= 0) close(conn_);
  }
  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::string first_, piece_;
  size_t bound_;
  int fd_ = -1, conn_ = -1, port_ = 0;
  std::thread thread_;
};

// The seam's clock: a tenth of a second more at every reading.
double fake_now = 0;
double fake_clock() { return fake_now += 0.1; }

TEST_F(Http, TimeOutsFollowTheClock) {
  const int saved = timeout2;
  timeout2 = 1;
  http_clock_hook = fake_clock;
  for (const char *first : {"", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhalf"}) {
    SCOPED_TRACE(first);
    LoopbackPeer peer(first);
    fake_now = 0;
    OutputRecorder out;
    EXPECT_EQ(fetch(peer.url("/a.txt"), 0), 2);
    EXPECT_NE(out.all().find("connection timed out"), std::string::npos);
    // Given up at the first reading a second after the wait began, not later.
    EXPECT_GE(fake_now, 1.0);
    EXPECT_LT(fake_now, 3.0);
    EXPECT_NE(access("copy", F_OK), 0);
  }
  http_clock_hook = nullptr;
  timeout2 = saved;
}

// A Break that arrives while the fetch waits: the seam's clock, read in
// every slice of the wait, raises it after a few readings.
int readings = 0;
double breaking_clock() {
  if (++readings == 5) break_pending = 1;
  return readings * 0.01;
}

TEST_F(Http, BreakWhileWaitingEndsTheFetch) {
  LoopbackPeer peer;
  const int saved = timeout2;
  timeout2 = 5;  // a bound should the Break not be seen
  readings = 0;
  http_clock_hook = breaking_clock;
  EXPECT_EQ(fetch(peer.url("/a.txt"), 0), 1);
  EXPECT_NE(access("copy", F_OK), 0);
  http_clock_hook = nullptr;
  timeout2 = saved;
  break_pending = 0;
}

}  // namespace

namespace {

// Headers that keep coming end the fetch once the header block is past its
// bound, however fast they come.
TEST_F(Http, EndlessHeadersAreRefused) {
  LoopbackPeer peer("HTTP/1.0 200 OK\r\n", "X-More: yes\r\n", 64u << 20);
  OutputRecorder out;
  EXPECT_EQ(fetch(peer.url("/a.txt"), 0), 674);
  EXPECT_NE(out.all().find("unexpected response from server"), std::string::npos) << out.all();
  EXPECT_NE(access("copy", F_OK), 0);
}

// Site tables and package descriptions are bounded at 16 MB, announced or
// not; other downloads are not.
TEST_F(Http, SiteFilesAreBounded) {
  const std::string at_bound(HTTP_SITEFILE_MAX, 's');
  LoopbackServer server(Bodies{{"/bound", at_bound}}, Bodies{
      {"/announced", "HTTP/1.0 200 OK\r\nContent-Length: 16777217\r\n\r\nabc"},
      {"/past", "HTTP/1.0 200 OK\r\n\r\n" + at_bound + "s"},
  });
  EXPECT_EQ(fetch(server.url("/bound"), FO_QUIET | FO_SITEFILE), 0);
  EXPECT_EQ(read_file("copy").size(), at_bound.size());
  for (const char *path : {"/announced", "/past"}) {
    SCOPED_TRACE(path);
    OutputRecorder out;
    EXPECT_EQ(fetch(server.url(path), FO_SITEFILE), 674);
    EXPECT_NE(out.all().find("unexpected response from server"), std::string::npos);
    EXPECT_NE(access("copy", F_OK), 0);
  }
  EXPECT_EQ(fetch(server.url("/past")), 0);
  EXPECT_EQ(read_file("copy").size(), at_bound.size() + 1);
  // The endless body of a site file from a streaming server.
  LoopbackPeer peer("HTTP/1.0 200 OK\r\n\r\n", std::string(65536, 'e'), 64u << 20);
  EXPECT_EQ(fetch(peer.url("/nuvra.toc"), FO_QUIET | FO_SITEFILE), 674);
  EXPECT_NE(access("copy", F_OK), 0);
}

}  // namespace
