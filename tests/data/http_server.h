// http_server.h -- a small HTTP server for tests on 127.0.0.1 with a port the
// system picks: fixed replies by path, the requests it was sent, a reply
// held half-sent and replies held back whole until the test lets them go.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TestHttpServer {
 public:
  struct Request {
    std::string method, path, head, body;
  };

  TestHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 16) != 0) return;
    socklen_t n = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TestHttpServer() {
    stop_ = true;
    Release();
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    if (thread_.joinable()) thread_.join();
  }

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> l(mutex_);
    return requests_;
  }
  // A reply of status 200 with the body for the path (set before requests come).
  void SetReply(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> l(mutex_);
    extra_.push_back({path, body});
  }
  // A reply of status 200 with the body for the path that is sent only once
  // Release is called: a server that answers late.
  void SetLateReply(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> l(mutex_);
    late_.push_back({path, body});
  }
  // What the server has done so far: a count that grows with each request it
  // read and each reply it sent.
  uint64_t Activity() {
    std::lock_guard<std::mutex> l(mutex_);
    return activity_;
  }
  // Blocks until the server did something after seen (a request read, a
  // reply sent), or bound passed without it.
  void WaitForActivityAfter(uint64_t seen, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> l(mutex_);
    cv_.wait_for(l, bound, [&] { return activity_ != seen; });
  }
  // Lets the held reply of "/slow" and the late replies finish.
  void Release() {
    std::lock_guard<std::mutex> l(mutex_);
    released_ = true;
    cv_.notify_all();
  }

  // A port on the loopback address that nothing listens on.
  static int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
  }

 private:
  static void Send(int c, const std::string& s) {
    size_t at = 0;
    while (at < s.size()) {
      ssize_t n = send(c, s.data() + at, s.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<size_t>(n);
    }
  }
  static std::string Reply(int code, const char* reason, const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
  }

  void Serve() {
    while (!stop_) {
      int c = accept(listener_, nullptr, nullptr);
      if (c < 0) return;
      Handle(c);
      close(c);
      std::lock_guard<std::mutex> l(mutex_);
      ++activity_;
      cv_.notify_all();
    }
  }

  void Handle(int c) {
    std::string data;
    char chunk[4096];
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      data.append(chunk, static_cast<size_t>(n));
    }
    Request r;
    r.head = data.substr(0, headEnd);
    size_t sp = r.head.find(' ');
    r.method = r.head.substr(0, sp);
    r.path = r.head.substr(sp + 1, r.head.find(' ', sp + 1) - sp - 1);
    size_t length = 0;
    for (const char* key : {"Content-Length: ", "content-length: "}) {
      size_t at = r.head.find(key);
      if (at != std::string::npos) length = std::stoul(r.head.substr(at + strlen(key)));
    }
    r.body = data.substr(headEnd + 4);
    while (r.body.size() < length) {
      ssize_t n = recv(c, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      r.body.append(chunk, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> l(mutex_);
      requests_.push_back(r);
      ++activity_;
      cv_.notify_all();
    }
    std::string extraBody;
    bool extra = false, late = false;
    {
      std::lock_guard<std::mutex> l(mutex_);
      for (const auto& e : extra_) {
        if (e.first == r.path) extraBody = e.second, extra = true;
      }
      for (const auto& e : late_) {
        if (e.first == r.path) extraBody = e.second, extra = late = true;
      }
    }
    if (late) {
      std::unique_lock<std::mutex> l(mutex_);
      cv_.wait(l, [this] { return released_; });
    }
    if (extra) {
      Send(c, Reply(200, "OK", extraBody));
    } else if (r.path == "/hello") {
      Send(c, Reply(200, "OK", "Hello", "X-Test: yes\r\n"));
    } else if (r.path == "/echo") {
      Send(c, Reply(200, "OK", r.method + "|" + r.body));
    } else if (r.path == "/missing") {
      Send(c, Reply(404, "Not Found", "not here"));
    } else if (r.path == "/redirect") {
      Send(c, Reply(302, "Found", "", "Location: /hello\r\n"));
    } else if (r.path == "/loop") {
      Send(c, Reply(302, "Found", "", "Location: /loop\r\n"));
    } else if (r.path == "/to-file") {
      Send(c, Reply(302, "Found", "", "Location: file:///etc/passwd\r\n"));
    } else if (r.path == "/huge") {
      Send(c, "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\nstart");
    } else if (r.path == "/slow") {
      Send(c, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nfirst");
      std::unique_lock<std::mutex> l(mutex_);
      cv_.wait(l, [this] { return released_; });
      l.unlock();
      Send(c, "-last");
    } else {
      Send(c, Reply(500, "Error", "unknown path"));
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  uint64_t activity_ = 0;
  std::vector<Request> requests_;
  std::vector<std::pair<std::string, std::string>> extra_;
  std::vector<std::pair<std::string, std::string>> late_;
};
