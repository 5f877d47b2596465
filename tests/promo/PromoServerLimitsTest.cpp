// The local promotion server keeps its own limits: picture sizes, request
// bodies, the time a client may take over its headers, and a log line that
// summarises a body instead of echoing it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/PromoServerProcess.h"

namespace {

// A plain TCP connection to the server (the game's web layer would refuse
// to send what these tests send).
class Client {
 public:
  explicit Client(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{20, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  }
  ~Client() { close(fd_); }
  bool connected() const { return connected_; }
  bool Send(const std::string& s) { return send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
  // Everything until the server closes or n bytes came.
  std::string Read(size_t n = 1 << 20) {
    std::string out;
    char buf[4096];
    while (out.size() < n) {
      ssize_t got = recv(fd_, buf, sizeof(buf), 0);
      if (got <= 0) break;
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }
  // True when the server has closed the connection by now (without waiting).
  bool ClosedAlready() {
    char buf[512];
    for (;;) {
      ssize_t got = recv(fd_, buf, sizeof(buf), MSG_DONTWAIT);
      if (got > 0) continue;
      return got == 0 || (got < 0 && errno == ECONNRESET);
    }
  }
  // True when the server closed the connection (recv gives 0 or a reset),
  // whatever it answered before.
  bool ClosedByServer() {
    char buf[512];
    for (;;) {
      ssize_t got = recv(fd_, buf, sizeof(buf), 0);
      if (got > 0) continue;
      return got == 0 || (got < 0 && errno == ECONNRESET);
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string StatusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }

TEST(PromoServerLimits, PictureSizesAreCapped) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  struct Case {
    const char* query;
    const char* status;
  };
  const Case cases[] = {{"w=8192&h=8192", "400"}, {"w=2049&h=1", "400"}, {"w=1&h=100000", "400"},
                        {"w=2048&h=8", "200"},    {"w=16&h=16", "200"}};
  for (const Case& c : cases) {
    Client client(server.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send(std::string("GET /img/x.png?") + c.query + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
    std::string status = StatusLine(client.Read());
    EXPECT_NE(status.find(c.status), std::string::npos) << c.query << ": " << status;
  }
}

TEST(PromoServerLimits, LargeBodiesAreRefusedUnreadAndLogsSummariseBodies) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  {
    // 100 MB announced: answered 413 from the headers, the body never sent.
    Client client(server.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send("POST /events HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
                            "Content-Length: 104857600\r\n\r\n{\"name\":"));
    std::string status = StatusLine(client.Read(4096));
    EXPECT_NE(status.find("413"), std::string::npos) << status;
  }
  {
    const std::string body = "{\"name\":\"" + std::string(5000, 'x') + "\"}";
    Client client(server.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send("POST /events HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body));
    EXPECT_NE(StatusLine(client.Read()).find("200"), std::string::npos);
  }
  std::string logged;
  for (auto& line : server.Requests())
    if (line.rfind("POST /events", 0) == 0) logged = line;
  EXPECT_LT(logged.size(), 700u) << "a summary, not the 5 KB body";
  EXPECT_NE(logged.find("... (5011 bytes)"), std::string::npos) << logged.substr(0, 100);
  EXPECT_EQ(logged.rfind("POST /events {\"name\":\"xxx", 0), 0u) << "it starts like the body";
}

TEST(PromoServerLimits, ASlowSenderOfHeadersIsCutOffAndOthersAreServed) {
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  // Forty connections, more than the server has workers, each sending a
  // header line every second: within the read timeout each time, never
  // finishing. The server serves as many as it has workers; each must be cut
  // off by the headers' deadline while it is still sending.
  std::vector<std::unique_ptr<Client>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<Client>(server.port()));
    ASSERT_TRUE(slow.back()->connected());
    ASSERT_TRUE(slow.back()->Send("GET /imp HTTP/1.1\r\n"));
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<bool> open(slow.size(), true);
  size_t cutWhileSending = 0;
  for (int s = 0; s < 12 && cutWhileSending == 0; ++s) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (size_t i = 0; i < slow.size(); ++i) {
      if (!open[i]) continue;
      if (slow[i]->ClosedAlready()) {
        open[i] = false;
        ++cutWhileSending;
      } else {
        slow[i]->Send("X-Slow-" + std::to_string(s) + ": 1\r\n");
      }
    }
  }
  EXPECT_GT(cutWhileSending, 0u) << "no connection was cut off while it kept sending its headers";
  // The ones still waiting for a worker have stopped sending: each is closed
  // in its turn, long before it finished.
  for (auto& c : slow) EXPECT_TRUE(c->ClosedByServer());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // And the server still answers.
  Client normal(server.port());
  ASSERT_TRUE(normal.connected());
  ASSERT_TRUE(normal.Send("GET /imp?n=1 HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
  EXPECT_NE(StatusLine(normal.Read()).find("200"), std::string::npos);
}

}  // namespace
