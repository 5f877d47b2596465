#pragma once
// Runs the built local promotion server (tools/promo_server) for a test:
// starts it on 127.0.0.1 with a free port, reads the port from its first
// line, and stops it in the destructor.
//
//   PromoServerProcess server({"--mode", "slow", "--delay", "2"});
//   ASSERT_TRUE(server.running());
//   auto req = WebRequest::Get(server.base() + "/get_ads");
//   ...
//   EXPECT_EQ(server.Count("GET /imp"), 3);

#include <sys/types.h>

#include <string>
#include <vector>

class PromoServerProcess {
 public:
  /// Starts the server with extra arguments (see tools/promo_server/main.cpp).
  explicit PromoServerProcess(const std::vector<std::string>& args = {});
  ~PromoServerProcess();
  PromoServerProcess(const PromoServerProcess&) = delete;
  PromoServerProcess& operator=(const PromoServerProcess&) = delete;

  /// True once the server printed its port.
  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  /// "http://127.0.0.1:PORT"
  std::string base() const;
  /// Every request the server logged so far ("GET /imp?campaign=1&n=1"),
  /// without its own /control requests. A request whose answer the client has
  /// seen is always in the list.
  std::vector<std::string> Requests();
  /// How many logged requests start with prefix.
  int Count(const std::string& prefix);
  /// Switches the server's mode (ok, 500, slow, badjson, huge, nopicture, hugepicture, notpicture); true when it took it.
  bool SetMode(const std::string& mode);
  /// The next n posts to /events answer 503.
  bool FailEvents(int n);
  /// Where the built server is.
  static std::string BinaryPath();

 private:
  bool Control(const std::string& query);
  void Drain();
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  int port_ = 0;
  std::string partial_;
  std::vector<std::string> lines_;
};
