/*
 * Runs web requests over one libcurl multi handle. Start turns a request into a Transfer and adds
 * its easy handle to the multi; OnInput delivers queued refusals, drives the sockets and passes
 * each ended transfer to Finish, which reports to WebRequest::Arrived. Arrived may start another
 * transfer at once, so Finish and Abort take theirs out of transfers_ and release it before they
 * report. Curl holds raw pointers into a Transfer, which must therefore stay at one address until
 * Release has cleaned up the easy handle.
 */
#include "platform/web/WebModule.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Debug.h"
#include "platform/settings/Settings.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebUrl.h"

namespace Arena {

namespace {
CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }
}  // namespace

struct WebModule::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // Keeps the request alive while curl reads the POST body straight from it.
  std::shared_ptr<WebRequest> request;
  std::string body;
  size_t cap = 0;
  // Set by Write, so that Finish can tell a body over its cap from other failed transfers.
  bool overCap = false;
  // Set by Open when it turns down an address. Finish heeds it only if the transfer failed, since
  // curl may go on to another address of the same host and succeed.
  bool privateRefused = false;

  // Refuses a connection to a loopback or private address (the name of a
  // redirect's host may resolve to one).
  static curl_socket_t Open(void* user, curlsocktype, curl_sockaddr* a) {
    auto* t = static_cast<Transfer*>(user);
    char ip[INET6_ADDRSTRLEN] = "";
    if (a->family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&a->addr)->sin_addr, ip, sizeof(ip));
    else if (a->family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&a->addr)->sin6_addr, ip, sizeof(ip));
    // An address of any other family leaves ip empty and is refused too.
    if (!*ip || WebUrl::IsPrivateIp(ip)) {
      t->privateRefused = true;
      return CURL_SOCKET_BAD;
    }
    return ::socket(a->family, a->socktype, a->protocol);
  }
  // Curl writes its message here during the transfer, so the buffer has to last as long as the
  // easy handle.
  char errorText[CURL_ERROR_SIZE] = {0};

  // Stops the transfer (curl sees a write error) as soon as the body passes its cap.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // With a cap of 1000 and 900 bytes held, a chunk of 200 is refused whole, while one of 100
    // just fits.
    if (t->body.size() + n > t->cap) {
      t->overCap = true;
      return 0;
    }
    t->body.append(data, n);
    return n;
  }
};

void LoadCurlAhead();  // CurlLoader.cpp
void WebModule::LoadLibraryAhead() { LoadCurlAhead(); }

WebModule::WebModule() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

WebModule::~WebModule() {
  // Easy handles must leave the multi handle before that is cleaned up.
  for (auto& t : transfers_) Release(t.get());
  transfers_.clear();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

void WebModule::Start(const std::shared_ptr<WebRequest>& request) {
  // Admit has already queued the refusal, which the next poll delivers.
  if (!Admit(request)) return;
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->easy = curl_easy_init();
  const bool image = request->kind() == WebRequest::Kind::Image;
  t->cap = static_cast<size_t>(Settings::GetInt(image ? "web.max_image_bytes" : "web.max_body_bytes"));
  CURL* e = t->easy;
  // Curl copies string options such as this one and the user agent, so temporaries will do; the
  // POST body and the header list are not copied.
  curl_easy_setopt(e, CURLOPT_URL, request->fetchUrl().c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are the request's to follow (WebRequest::Arrived), not curl's.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals, which act on the whole process, for its timeouts.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Settings are in seconds and curl wants whole milliseconds: 2.5 becomes 2500.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Settings::GetFloat("web.connect_timeout") * 1000.0));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(Settings::GetFloat("web.total_timeout") * 1000.0));
  // Refused before the first byte when the server announces a larger body.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
  // Write also enforces the cap on bodies whose size was not announced.
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  // OnInput reads this pointer back to find the Transfer of a finished easy handle.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (request->publicOnly()) {
    // Checks the address actually being connected to, after name lookup, which a check of the
    // URL's text cannot see.
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Transfer::Open);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, t.get());
  }
  std::string agent = Settings::GetString("app.product_name") + "/" + Settings::GetString("app.version");
  curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
  if (request->method() == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The explicit size lets a body with zero bytes go out whole; otherwise curl would measure it
    // with strlen.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->requestBody().size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request->requestBody().c_str());
  }
  // Each append copies the line. A line with a name and no value, such as "Expect:", removes the
  // header curl would add itself.
  for (const std::string& h : request->requestHeaders()) t->headers = curl_slist_append(t->headers, h.c_str());
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  // Refuse only queues the failure, so even here the request does not complete inside the call
  // that started it.
  if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) {
    Release(t.get());
    Refuse(request, "the web layer could not start the request");
    return;
  }
  // Set only once curl has accepted the handle; WebRequest::Abort and InTransfer take a non-null
  // value to mean a running transfer.
  request->transfer = t.get();
  transfers_.push_back(std::move(t));
}

// Gives back the curl resources and unlinks the request, but leaves the Transfer itself to its
// owner. Cleared pointers make a second call do nothing.
void WebModule::Release(Transfer* t) {
  if (t->easy) {
    curl_multi_remove_handle(Multi(multi_), t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
  }
  // The easy handle refers to this list, so the list goes after it.
  if (t->headers) curl_slist_free_all(t->headers);
  t->headers = nullptr;
  if (t->request) t->request->transfer = nullptr;
}

void WebModule::Abort(WebRequest* request) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& t) { return t->request.get() == request; });
  if (it == transfers_.end()) return;
  // Arrived can start the next waiting request and so grow transfers_; the entry is moved out
  // first, and the local owner keeps the request alive through the call.
  std::unique_ptr<Transfer> t = std::move(*it);
  transfers_.erase(it);
  Release(t.get());
  t->request->Arrived(WebRequest::Result::ConnectionError, 0, "", "aborted");
}

void WebModule::OnInput() {
  // Comes before the early return, because refusals may be queued when no transfer is running.
  DeliverRefusals();
  if (transfers_.empty()) return;
  int running = 0;
  // Does whatever work is ready without waiting; the Write and Open callbacks run inside this
  // call.
  curl_multi_perform(Multi(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    // The result is passed by value because Finish destroys the easy handle, and msg does not
    // outlive it.
    if (t) Finish(t, msg->data.result);
  }
}

void WebModule::Finish(Transfer* t, int curlCode) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& p) { return p.get() == t; });
  if (it == transfers_.end()) return;
  std::unique_ptr<Transfer> own = std::move(*it);
  transfers_.erase(it);
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  char* redirect = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &redirect);
  std::string location = redirect ? redirect : "";
  std::shared_ptr<WebRequest> r = t->request;
  // Must precede Arrived: a followed redirect sets request->transfer to the new transfer, and a
  // later Release would clear it.
  Release(t);

  const auto code = static_cast<CURLcode>(curlCode);
  // Tested first because a stop by Write reaches here as a plain write error. The second test
  // covers a body whose announced size was too large.
  if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
    ArriveOverCap(*r, status, t->cap);
  } else if (t->privateRefused && code != CURLE_OK) {
    r->Arrived(WebRequest::Result::ConnectionError, status, "", WebRequest::kPrivateRefused);
  } else if (code != CURLE_OK) {
    std::string why = t->errorText[0] ? std::string(t->errorText) : curl_easy_strerror(code);
    r->Arrived(WebRequest::Result::ConnectionError, status, "", why);
  } else {
    // Curl counts any complete answer as OK, a 404 included; ArriveAnswered sorts them by status.
    ArriveAnswered(*r, status, std::move(t->body), std::move(location));
  }
}

// Uses Complete instead of Arrived, so no redirect or waiting request starts a transfer while the
// list is being walked.
void WebModule::OnReset() {
  for (auto& t : transfers_) {
    Release(t.get());
    t->request->Complete(WebRequest::Result::ConnectionError, 0, "", "aborted", nullptr);
  }
  transfers_.clear();
  for (auto& r : refused_) r->Complete(WebRequest::Result::ConnectionError, 0, "", "aborted", nullptr);
  refused_.clear();
}

}  // namespace Arena
