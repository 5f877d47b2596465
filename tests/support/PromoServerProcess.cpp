/*
 * Runs the promo server as a child process and talks to it over two pipes and HTTP. The
 * constructor starts it and waits for the port on its standard output; later output lines are kept
 * as the request log. Requests and Count read that log, while Control and its wrappers change the
 * server's behaviour through its /control address.
 */
#include "support/PromoServerProcess.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

PromoServerProcess::PromoServerProcess(const std::vector<std::string>& args) {
  int fds[2];
  int in[2];
  if (pipe(fds) != 0) return;
  if (pipe(in) != 0) return;
  // The server exits when its stdin closes: when this object, or the whole test, ends.
  std::vector<std::string> all = {BinaryPath(), "--port", "0", "--watch-stdin"};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of all, so all must not change until the spawn is done.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addclose(&actions, in[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  int rc = posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  close(in[0]);
  // Keeps children started later from inheriting the write end. A copy left open there would stop
  // this server from seeing its stdin close.
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  out_ = fds[0];
  in_ = in[1];
  if (rc != 0) {
    std::fprintf(stderr, "PromoServerProcess: cannot start %s\n", all[0].c_str());
    pid_ = -1;
    return;
  }
  // Drain reads until nothing is left, which would block on an idle server without this flag.
  fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
  // The first line is the port.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{out_, POLLIN, 0};
    poll(&p, 1, 100);
    Drain();
    if (!lines_.empty()) {
      port_ = std::atoi(lines_.front().c_str());
      // The port line is removed so that the log holds requests alone.
      lines_.erase(lines_.begin());
      break;
    }
    // Tested after draining, so a port printed just before the server exited still counts.
    if (p.revents & POLLHUP) break;
  }
  if (port_ <= 0) std::fprintf(stderr, "PromoServerProcess: the server did not report its port\n");
}

PromoServerProcess::~PromoServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) close(out_);
  if (in_ >= 0) close(in_);
}

std::string PromoServerProcess::BinaryPath() { return std::string(ARENA_BINARY_DIR) + "/arena-promo-server"; }

std::string PromoServerProcess::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

// A read can end in the middle of a line. The rest waits in partial_: "GET /a\nGE" yields one line
// and keeps "GE" for the next call.
void PromoServerProcess::Drain() {
  char buf[65536];
  for (;;) {
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    partial_.append(buf, static_cast<size_t>(n));
  }
  for (size_t nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n')) {
    std::string line = partial_.substr(0, nl);
    partial_.erase(0, nl + 1);
    // The tests' own control calls are left out so they don't distort the counts.
    if (port_ > 0 && line.rfind("GET /control", 0) == 0) continue;
    lines_.push_back(line);
  }
}

std::vector<std::string> PromoServerProcess::Requests() {
  Drain();
  return lines_;
}

int PromoServerProcess::Count(const std::string& prefix) {
  int n = 0;
  for (const std::string& l : Requests())
    if (l.rfind(prefix, 0) == 0) ++n;
  return n;
}

bool PromoServerProcess::Control(const std::string& query) {
  CURL* e = curl_easy_init();
  std::string url = base() + "/control?" + query;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 5L);
  // Discards the body but reports it all as taken; a smaller number would make curl abort the
  // transfer.
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
  CURLcode rc = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(e);
  // Both are needed, as curl also returns CURLE_OK for an HTTP error status.
  return rc == CURLE_OK && status == 200;
}

bool PromoServerProcess::SetMode(const std::string& mode) { return Control("mode=" + mode); }
bool PromoServerProcess::FailEvents(int n) { return Control("fail_events=" + std::to_string(n)); }
