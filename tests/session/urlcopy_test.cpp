// Copies of files and URLs: local copies that fail at each step without
// leaving a partial file, malformed URLs, and a checked URL copy and a
// Break during an endless body against a server thread on the loopback.
#include "engine/session/urlcopy.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "net/httpclient.h"
#include "session/session_dir.h"
#include "support/loopback_server.h"
#include "w/console.h"

using UrlCopy = SessionDir;

TEST_F(UrlCopy, CopyOntoAnExistingFileNeedsReplace) {
  write_file("src.txt", "new bytes");
  write_file("dst.txt", "old bytes");
  OutputRecorder rec;
  EXPECT_EQ(file_copy("src.txt", "dst.txt", 0), 602);
  EXPECT_EQ(read_file("dst.txt"), "old bytes");
  EXPECT_EQ(file_copy("src.txt", "dst.txt", FO_REPLACE), 0);
  EXPECT_EQ(read_file("dst.txt"), "new bytes");
  std::string big(5000, 'x');
  for (size_t i = 0; i < big.size(); ++i) big[i] = (char)('a' + i % 26);
  write_file("big.txt", big);
  EXPECT_EQ(file_copy("big.txt", "big2.txt", 0), 0);
  EXPECT_EQ(read_file("big2.txt"), big);
}

// Each failure leaves no destination behind: a failed write (699), a
// failed read (692, said as a read error of the source) and a Break (1).
TEST_F(UrlCopy, FailedCopiesLeaveNothing) {
  write_file("src.txt", std::string(3000, 'y'));
  OutputRecorder rec;
  EXPECT_EQ(file_copy("src.txt", "/dev/full", FO_REPLACE), 699);
  EXPECT_NE(shown_text(rec).find("insufficient disk space"), std::string::npos);
  // Memory at address 0 cannot be read: the first read fails.
  EXPECT_EQ(file_copy("/proc/self/mem", "out.txt", 0), 692);
  EXPECT_NE(shown_text(rec).find("/proc/self/mem I/O error on read"), std::string::npos);
  EXPECT_NE(access("out.txt", F_OK), 0);
  break_pending = 1;
  EXPECT_EQ(file_copy("src.txt", "out.txt", 0), 1);
  break_pending = 0;
  EXPECT_NE(access("out.txt", F_OK), 0);
  // Nor a temporary beside it.
  DIR *d = opendir(".");
  ASSERT_NE(d, nullptr);
  std::string left;
  while (dirent *e = readdir(d))
    if (strncmp(e->d_name, ".out.txt", 8) == 0) left += e->d_name;
  closedir(d);
  EXPECT_EQ(left, "");
}

TEST_F(UrlCopy, CheckedCopyOfAMismatchSaysNotCopiedAndRemovesTheCopy) {
  LoopbackServer server({{"/f.txt", "hello"}, {"/f.sum", "1 5 12345\n"}, {"/g.txt", "hello"}});
  const unsigned char saved = checksum;
  checksum = 1;
  OutputRecorder rec;
  const std::string f = server.url("/f.txt");
  EXPECT_EQ(url_copy_checked(f.c_str(), "copy.txt", 0), 639);
  EXPECT_NE(shown_text(rec).find(f + " not copied"), std::string::npos) << shown_text(rec);
  EXPECT_NE(access("copy.txt", F_OK), 0);
  // No ".sum" beside the source: the copy is taken.
  const std::string g = server.url("/g.txt");
  EXPECT_EQ(url_copy_checked(g.c_str(), "copy.txt", 0), 0);
  EXPECT_EQ(read_file("copy.txt"), "hello");
  checksum = saved;
}

TEST_F(UrlCopy, MalformedUrlsFailBeforeAnyConnection) {
  const struct {
    const char *url;
    int rc;
  } cases[] = {
      {"ftp://h/x", 671}, {"Gopher://h", 671},         {"http://h:65536/x", 670},
      {"http://h:99999/x", 670}, {"http://h:80x/y", 669}, {"http://h:1234567/x", 670},
  };
  for (const auto &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(url_fetch(c.url, "out.txt", FO_QUIET), c.rc) << c.url;
    EXPECT_NE(access("out.txt", F_OK), 0) << c.url;
  }
}

// A Break while the body keeps arriving: the client takes at most one more
// receive after it and stops with the Break code.  The server thread sets
// the Break after 1 MB, notes the size of the file then, and sends 8 MB
// more unless the client closes first.
TEST_F(UrlCopy, BreakDuringAnEndlessBodyStopsWithinOneReceive) {
  const int srv = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(srv, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(srv, 1), 0);
  socklen_t len = sizeof a;
  ASSERT_EQ(getsockname(srv, reinterpret_cast<sockaddr *>(&a), &len), 0);
  const int out = open("body.bin", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  std::atomic<long long> at_break{-1};
  std::thread server([&] {
    const int c = accept(srv, nullptr, nullptr);
    if (c < 0) return;
    timeval tv{10, 0};
    setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    char req[4096];
    (void)recv(c, req, sizeof req, 0);
    const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
    (void)send(c, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string block(65536, 'z');
    long long sent = 0;
    while (sent < (9LL << 20)) {
      const ssize_t n = send(c, block.data(), block.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
      if (at_break < 0 && sent >= (1LL << 20)) {
        break_pending = 1;
        struct stat st;
        at_break = fstat(out, &st) == 0 ? (long long)st.st_size : 0;
      }
    }
    close(c);
  });
  HttpContext ctx;
  EXPECT_EQ(http_init(&ctx), 0);
  strcpy(ctx.host, "127.0.0.1");
  ctx.port = ntohs(a.sin_port);
  strcpy(ctx.path, "/endless.dta");
  ctx.out_fd = out;
  http_error_pending = 0;
  OutputRecorder rec;
  EXPECT_EQ(http_fetch(&ctx, false), HTTP_BREAK);
  http_error_pending = 0;
  break_pending = 0;
  server.join();
  close(srv);
  struct stat st;
  ASSERT_EQ(fstat(out, &st), 0);
  close(out);
  ASSERT_GE(at_break.load(), 0);
  EXPECT_LE((long long)st.st_size - at_break, 2048) << "bytes written after the Break";
}
