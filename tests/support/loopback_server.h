// A loopback HTTP server for tests: fixed bodies by path, served on a free
// port of 127.0.0.1 by a thread of its own.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A socket listening on a free port of 127.0.0.1, its port in *port.
inline int loopback_listen(int *port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
  listen(fd, 4);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

// Serves fixed bodies by path on a loopback port, one connection at a time,
// until it is destroyed; a path it does not know is 404.  A path of raw is
// answered with exactly its text (status line and headers included).  Every
// request's text is kept.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::map<std::string, std::string> bodies)
      : LoopbackServer(std::move(bodies), std::map<std::string, std::string>{}) {}
  explicit LoopbackServer(std::map<std::string, std::string> bodies,
                          std::map<std::string, std::string> raw)
      : bodies_(std::move(bodies)), raw_(std::move(raw)) {
    fd_ = loopback_listen(&port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }
  // The requests seen so far (read after the fetch that made them).
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string req;
      char buf[1024];
      while (req.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, (size_t)n);
      }
      const size_t sp = req.find(' ');
      const std::string path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
      }
      auto raw = raw_.find(path);
      auto it = bodies_.find(path);
      std::string answer = raw != raw_.end()       ? raw->second
                           : it == bodies_.end()
                               ? "HTTP/1.0 404 Not Found\r\n\r\n"
                               : "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
                                     "\r\n\r\n" + it->second;
      (void)send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  std::map<std::string, std::string> bodies_;
  std::map<std::string, std::string> raw_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

