// A local stand-in for the cross-promotion ad server, for play and tests.
// Listens on 127.0.0.1 only.
//
//   promo_server [--port N] [--mode ok|500|slow|badjson|huge|nopicture|hugepicture|notpicture]
//                [--delay SECONDS] [--single] [--campaign FILE] [--fail-events N]
//                [--watch-stdin]
//
// The first line on stdout is the port it listens on (useful with --port 0,
// which picks a free one); after that, one line per request: method, target
// (path and query as sent) and, for posts, a summary of the body (the body
// itself when it is short, else its first bytes and its size).
//
// Limits, so that no client can take the server down: pictures at most
// kMaxPictureSide pixels a side (larger asks answer 400), request bodies at
// most kMaxBodyBytes (larger ones answer 413 unread), and a client gets
// kHeaderSeconds to send its request line and headers, and 2 s between
// bytes (then the connection is closed, so slow senders cannot hold the
// workers).
//
// Endpoints:
//   GET  /get_ads          a JSON campaign (members ImgMain, ImgVice, CtaText,
//                          LandingPage, ImpTracking, ClickTracking)
//   GET  /img/NAME.png     a generated picture (?w=&h=, default 128x128): top
//                          half the name's colour, bottom half dark blue
//   GET  /imp, /click      impression and click trackers ("ok")
//   GET  /landing          the landing page
//   GET  /redirect?n=K     K redirects in a row, then "arrived"; ?to=ADDRESS
//                          redirects once to ADDRESS
//   POST /events           attribution events ({"ok":true})
//   GET  /control?mode=M   switch the mode; ?fail_events=N fails the next N posts
//
// Modes: ok; 500 (every endpoint but /control answers 500); slow (answers
// after --delay seconds, default 3); badjson (the campaign is cut short);
// huge (the campaign and pictures are over 8 MiB); nopicture (pictures 404);
// hugepicture (the campaign as in ok, its pictures over 8 MiB); notpicture
// (the campaign as in ok, its pictures answer 200 image/png with bytes that
// are no picture).
// --single serves a campaign with no second picture and no call-to-action text;
// --campaign FILE serves that text instead, with ${BASE} replaced by the
// server's address and ${N} by the request count. --watch-stdin exits when
// stdin closes, so a test that dies never leaves its server behind.

#include <httplib.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

std::mutex g_printLock;
std::mutex g_modeLock;
std::string g_mode = "ok";
std::atomic<int> g_failEvents{0};
std::atomic<int> g_campaigns{0};
double g_delay = 3.0;
bool g_single = false;
std::string g_campaignTemplate;
std::string g_base;

constexpr size_t kHuge = 8u << 20;
constexpr int kMaxPictureSide = 2048;
constexpr size_t kMaxBodyBytes = 1u << 20;
constexpr size_t kLoggedBodyBytes = 512;
constexpr double kHeaderSeconds = 5.0;

std::string Mode() {
  std::lock_guard<std::mutex> lock(g_modeLock);
  return g_mode;
}

bool KnownMode(const std::string& m) {
  return m == "ok" || m == "500" || m == "slow" || m == "badjson" || m == "huge" || m == "nopicture" ||
         m == "hugepicture" || m == "notpicture";
}

void Print(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_printLock);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// One line per request, before it is answered, so a client that saw the
// answer can rely on the line being there.
void LogRequest(const httplib::Request& req) {
  std::string line = req.method + " " + req.target;
  if (!req.body.empty()) {
    std::string body = req.body.substr(0, kLoggedBodyBytes);
    for (char& c : body)
      if (c == '\n' || c == '\r') c = ' ';
    line += " " + body;
    if (req.body.size() > kLoggedBodyBytes) line += "... (" + std::to_string(req.body.size()) + " bytes)";
  }
  Print(line);
}

// A connection's stream with a deadline for the request line and headers:
// each request must have arrived (up to the end of its headers) within
// kHeaderSeconds of the moment the server started waiting for it, however
// slowly its bytes trickle in. Once the headers are in (the pre-routing
// handler says so), reads only have the per-read timeout.
class DeadlineStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;
  explicit DeadlineStream(socket_t sock) : sock_(sock) {}
  void ExpectRequest() {
    deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kHeaderSeconds));
  }
  void HeadersIn() { deadline_ = Clock::time_point::max(); }

  bool is_readable() const override { return Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
    if (at_ == have_) {
      if (!Wait(POLLIN)) return -1;
      ssize_t n = recv(sock_, buffer_, sizeof(buffer_), 0);
      if (n <= 0) return n;
      at_ = 0;
      have_ = static_cast<size_t>(n);
    }
    size_t n = std::min(size, have_ - at_);
    std::memcpy(ptr, buffer_ + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  using httplib::Stream::write;
  ssize_t write(const char* ptr, size_t size) override {
    if (!Wait(POLLOUT)) return -1;
    return send(sock_, ptr, size, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  // Data buffered, or the socket ready within the read timeout and the deadline.
  bool Wait(short events) const {
    if (events == POLLIN && at_ < have_) return true;
    auto limit = std::chrono::milliseconds(kReadTimeoutMs);
    if (deadline_ != Clock::time_point::max()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
      if (left.count() <= 0) return false;
      limit = std::min(limit, left);
    }
    pollfd p{sock_, events, 0};
    return poll(&p, 1, static_cast<int>(limit.count())) > 0 && (p.revents & (events | POLLHUP | POLLERR));
  }
  void Address(bool remote, std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof(addr);
    int rc = remote ? getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len)
                    : getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len);
    char text[INET6_ADDRSTRLEN] = "";
    port = -1;
    if (rc == 0 && addr.ss_family == AF_INET) {
      auto* a = reinterpret_cast<sockaddr_in*>(&addr);
      inet_ntop(AF_INET, &a->sin_addr, text, sizeof(text));
      port = ntohs(a->sin_port);
    } else if (rc == 0 && addr.ss_family == AF_INET6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
      inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof(text));
      port = ntohs(a->sin6_port);
    }
    ip = text;
  }
  static constexpr int kReadTimeoutMs = 2000;
  socket_t sock_;
  Clock::time_point deadline_ = Clock::time_point::max();
  char buffer_[4096];
  size_t at_ = 0, have_ = 0;
};

// The stream of the connection this worker thread is serving.
thread_local DeadlineStream* t_stream = nullptr;

// httplib's server with each connection read through a DeadlineStream.
class GuardedServer : public httplib::Server {
 public:
  GuardedServer() {
    set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
      if (t_stream) t_stream->HeadersIn();
      return HandlerResponse::Unhandled;
    });
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    DeadlineStream strm(sock);
    t_stream = &strm;
    bool ok = true;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
      strm.ExpectRequest();
      if (!strm.is_readable()) break;  // idle past the deadline, or closed
      bool closed = false;
      ok = process_request(strm, left == 1, closed, nullptr);
      if (!ok || closed) break;
    }
    t_stream = nullptr;
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return ok;
  }
};
// Applies the failure modes shared by every endpoint; true when answered.
bool FailByMode(httplib::Response& res) {
  std::string mode = Mode();
  if (mode == "500") {
    res.status = 500;
    res.set_content("server error", "text/plain");
    return true;
  }
  if (mode == "slow") std::this_thread::sleep_for(std::chrono::duration<double>(g_delay));
  return false;
}

// One pass, so a template with thousands of placeholders stays cheap.
std::string Replace(const std::string& s, const std::string& what, const std::string& with) {
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, from)) {
    out.append(s, from, p - from);
    out += with;
    from = p + what.size();
  }
  out.append(s, from, std::string::npos);
  return out;
}

std::string CampaignJson(int n) {
  if (!g_campaignTemplate.empty()) return Replace(Replace(g_campaignTemplate, "${BASE}", g_base), "${N}", std::to_string(n));
  const std::string c = "campaign=" + std::to_string(n);
  nlohmann::json j = {
      {"CampaignId", n},
      {"ImgMain", g_base + "/img/main.png?" + c},
      {"ImgVice", g_single ? "" : g_base + "/img/vice.png?" + c},
      {"CtaText", g_single ? "" : "Install"},
      {"LandingPage", g_base + "/landing?" + c},
      {"ImpTracking",
       {g_base + "/imp?" + c + "&n=1", g_base + "/imp?" + c + "&n=2", g_base + "/imp?" + c + "&n=3"}},
      {"ClickTracking", {g_base + "/click?" + c + "&n=1", g_base + "/click?" + c + "&n=2"}},
  };
  return j.dump();
}

void AppendBytes(void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); }

std::string Picture(const std::string& name, int w, int h) {
  unsigned hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  std::string rgba(static_cast<size_t>(w) * h * 4, '\0');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = reinterpret_cast<unsigned char*>(&rgba[(static_cast<size_t>(y) * w + x) * 4]);
      bool top = y < h / 2;
      p[0] = top ? static_cast<unsigned char>(hash) | 0x80 : 10;
      p[1] = top ? static_cast<unsigned char>(hash >> 8) : 20;
      p[2] = top ? static_cast<unsigned char>(hash >> 16) : 120;
      p[3] = 255;
    }
  std::string png;
  stbi_write_png_to_func(AppendBytes, &png, w, h, 4, rgba.data(), w * 4);
  return png;
}

int IntParam(const httplib::Request& req, const char* key, int fallback, int lo, int hi) {
  if (!req.has_param(key)) return fallback;
  int v = std::atoi(req.get_param_value(key).c_str());
  return v < lo ? lo : (v > hi ? hi : v);
}

void Usage() {
  std::fprintf(stderr,
               "usage: promo_server [--port N] [--mode ok|500|slow|badjson|huge|nopicture|hugepicture|notpicture]\n"
               "                    [--delay SECONDS] [--single] [--campaign FILE] [--fail-events N] [--watch-stdin]\n");
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8765;
  bool watchStdin = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--port") {
      port = std::atoi(next().c_str());
    } else if (a == "--mode") {
      g_mode = next();
      if (!KnownMode(g_mode)) {
        Usage();
        return 2;
      }
    } else if (a == "--delay") {
      g_delay = std::atof(next().c_str());
    } else if (a == "--watch-stdin") {
      watchStdin = true;
    } else if (a == "--single") {
      g_single = true;
    } else if (a == "--campaign") {
      std::string path = next();
      std::ifstream in(path, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      g_campaignTemplate = ss.str();
      if (!in || g_campaignTemplate.empty()) {
        std::fprintf(stderr, "promo_server: cannot read %s\n", path.c_str());
        return 1;
      }
    } else if (a == "--fail-events") {
      g_failEvents = std::atoi(next().c_str());
    } else {
      Usage();
      return 2;
    }
  }

  GuardedServer svr;
  svr.set_payload_max_length(kMaxBodyBytes);
  svr.Get("/get_ads", [](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    if (FailByMode(res)) return;
    int n = ++g_campaigns;
    std::string mode = Mode();
    std::string body = CampaignJson(n);
    if (mode == "badjson") body = body.substr(0, body.size() / 2);
    if (mode == "huge") {
      nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
      if (j.is_object()) j["Padding"] = std::string(kHuge, 'x');
      body = j.dump();
    }
    res.set_content(body, "application/json");
  });
  svr.Get(R"(/img/([A-Za-z0-9_-]+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    if (FailByMode(res)) return;
    std::string mode = Mode();
    if (mode == "nopicture") {
      res.status = 404;
      res.set_content("no such picture", "text/plain");
      return;
    }
    const int w = IntParam(req, "w", 128, 1, 1 << 20), h = IntParam(req, "h", 128, 1, 1 << 20);
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
      res.status = 400;
      res.set_content("pictures are at most " + std::to_string(kMaxPictureSide) + " pixels a side", "text/plain");
      return;
    }
    if (mode == "notpicture") {
      res.set_content("<html><body>this is no picture</body></html>", "image/png");
      return;
    }
    std::string png = Picture(req.matches[1], w, h);
    if (mode == "huge" || mode == "hugepicture") png.append(kHuge, '\0');
    res.set_content(png, "image/png");
  });
  for (const char* path : {"/imp", "/click"}) {
    svr.Get(path, [](const httplib::Request& req, httplib::Response& res) {
      LogRequest(req);
      if (FailByMode(res)) return;
      res.set_content("ok", "text/plain");
    });
  }
  svr.Get("/landing", [](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    if (FailByMode(res)) return;
    res.set_content("<html><body><h1>Another game</h1></body></html>", "text/html");
  });
  svr.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    if (req.has_param("to")) {
      res.set_redirect(req.get_param_value("to"));
      return;
    }
    int n = IntParam(req, "n", 0, 0, 100);
    if (n == 0) {
      res.set_content("arrived", "text/plain");
      return;
    }
    res.set_redirect("/redirect?n=" + std::to_string(n - 1));
  });
  svr.Post("/events", [](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    if (FailByMode(res)) return;
    if (g_failEvents > 0) {
      --g_failEvents;
      res.status = 503;
      res.set_content("try later", "text/plain");
      return;
    }
    res.set_content("{\"ok\":true}", "application/json");
  });
  svr.Get("/control", [](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    if (req.has_param("mode")) {
      std::string m = req.get_param_value("mode");
      if (!KnownMode(m)) {
        res.status = 400;
        res.set_content("unknown mode", "text/plain");
        return;
      }
      std::lock_guard<std::mutex> lock(g_modeLock);
      g_mode = m;
    }
    if (req.has_param("fail_events")) g_failEvents = std::atoi(req.get_param_value("fail_events").c_str());
    res.set_content("mode " + Mode(), "text/plain");
  });

  // Anything else: 404, logged like every other request.
  auto unknown = [](const httplib::Request& req, httplib::Response& res) {
    LogRequest(req);
    res.status = 404;
    res.set_content("not found", "text/plain");
  };
  svr.Get(".*", unknown);
  svr.Post(".*", unknown);

  int bound = port == 0 ? svr.bind_to_any_port("127.0.0.1") : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "promo_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  if (watchStdin) {
    std::thread([] {
      char c;
      while (std::fread(&c, 1, 1, stdin) == 1) {
      }
      std::_Exit(0);
    }).detach();
  }
  g_base = "http://127.0.0.1:" + std::to_string(bound);
  Print(std::to_string(bound));
  return svr.listen_after_bind() ? 0 : 1;
}
