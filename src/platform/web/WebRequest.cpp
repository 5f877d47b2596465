/*
 * Carries a request from its factory call to its completion, above the transport. WebFront either
 * hands it to WebModule or lines it up; the transport reports back to Arrived, which sends the
 * same request out again for a redirect, has a picture decoded as a job, or calls Finish. Finish
 * stores the outcome, traces it and frees the slot for the next in line. A request keeps its slot
 * in active through redirects and decoding, so those count towards web.max_transfers.
 */
#include "platform/web/WebRequest.h"

#include <algorithm>
#include <deque>

#include "platform/core/Engine.h"
#include "platform/core/Jobs.h"
#include "platform/settings/Settings.h"
#include "platform/trace/Trace.h"
#include "platform/web/WebModule.h"
#include "platform/web/WebUrl.h"

namespace Arena {

namespace {
// Three redirects are followed; the fourth ends the request.
constexpr int kMaxRedirects = 3;

// Reads the stored outcome, so it has to run after Complete. The traced address is the one first
// asked for, not a redirect's target.
void TraceRequest(const WebRequest& r) {
  nlohmann::json j = {{"method", r.method()}, {"url", WebUrl::Masked(r.url())}, {"status", r.status()}};
  if (!r.ok()) j["error"] = r.error();
  Trace::Write("http", std::move(j));
}
}  // namespace

// What every transport shares: the cap on transfers in flight with its
// waiting line, redirects, picture decoding, completion and trace.
struct WebFront : Module {
  // Oldest first. Both lists hold references, so a request runs to its end even if the caller
  // drops its own.
  std::deque<std::shared_ptr<WebRequest>> waiting;
  std::vector<std::shared_ptr<WebRequest>> active;  // handed to the transport or decoding

  static WebFront& Get() {
    static WebFront f;
    static bool added = false;
    if (!added) {
      added = true;
      Engine::Get().AddModule(&f);
    }
    return f;
  }

  void Admit(const std::shared_ptr<WebRequest>& r) {
    // With a limit of 4 and 4 active, the fifth waits until Left makes room. The setting is read
    // on each call, so a change takes effect without a restart.
    if (active.size() >= static_cast<size_t>(Settings::GetInt("web.max_transfers"))) {
      waiting.push_back(r);
      return;
    }
    active.push_back(r);
    WebModule::Get().Start(r);
  }

  // A request left the front: the first waiting ones take its place.
  void Left(WebRequest* r) {
    // An aborted request may be in either list, so both are searched.
    active.erase(std::remove_if(active.begin(), active.end(), [&](auto& p) { return p.get() == r; }), active.end());
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [&](auto& p) { return p.get() == r; }), waiting.end());
    const size_t cap = static_cast<size_t>(Settings::GetInt("web.max_transfers"));
    // Loops because a raised limit can open more than one place at once.
    while (!waiting.empty() && active.size() < cap) {
      auto next = waiting.front();
      waiting.pop_front();
      active.push_back(next);
      WebModule::Get().Start(next);
    }
  }

  void OnReset() override {
    // The transport completes its own transfers; the rest end here, untraced.
    for (auto& r : waiting) r->Complete(WebRequest::Result::ConnectionError, 0, "", "aborted", nullptr);
    // The transport may already have completed some of these. Complete is used because Finish
    // would call Left, which changes the lists during the walk.
    for (auto& r : active)
      if (!r->done()) r->Complete(WebRequest::Result::ConnectionError, 0, "", "aborted", nullptr);
    waiting.clear();
    active.clear();
  }
};

std::shared_ptr<WebRequest> WebRequest::Start(std::shared_ptr<WebRequest> r) {
  // fetchUrl_ moves on with each redirect while url_ stays as given.
  r->fetchUrl_ = r->url_;
  WebFront::Get().Admit(r);
  return r;
}

size_t WebRequest::Unfinished() { return WebFront::Get().active.size() + WebFront::Get().waiting.size(); }

// Active requests without a transfer are being decoded or have a refusal queued.
size_t WebRequest::InTransfer() {
  size_t n = 0;
  for (auto& r : WebFront::Get().active) n += r->transfer ? 1 : 0;
  return n;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<WebRequest> r(new WebRequest());
  r->url_ = url;
  return Start(std::move(r));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(const std::string& url) {
  std::shared_ptr<WebRequest> r(new WebRequest());
  r->url_ = url;
  r->kind_ = Kind::Image;
  return Start(std::move(r));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body, const std::string& contentType,
                                             std::vector<std::string> headers) {
  std::shared_ptr<WebRequest> r(new WebRequest());
  r->url_ = url;
  r->method_ = "POST";
  r->requestBody_ = std::move(body);
  r->headers_ = std::move(headers);
  r->headers_.push_back("Content-Type: " + contentType);
  // No "Expect: 100-continue" round trip for small bodies.
  r->headers_.push_back("Expect:");
  return Start(std::move(r));
}

void WebRequest::Abort() {
  // A finished request keeps its outcome; aborting it changes nothing.
  if (done()) return;
  if (transfer) {
    WebModule::Get().Abort(this);  // the transport drops it and calls Arrived
    return;
  }
  // Waiting for a transfer, or being decoded: the decode's result is dropped.
  Finish(Result::ConnectionError, 0, "", "aborted", nullptr);
}

void WebRequest::Arrived(Result r, long status, std::string body, std::string error, std::string location) {
  // Drops a late report, such as a queued refusal for a request that was aborted before the poll
  // delivered it.
  if (done()) return;
  if (r == Result::Success && status >= 300 && status < 400 && !location.empty()) {
    std::string why;
    // redirects_ counts those already followed, so values 0 to 2 pass. The private test below sees
    // only the host as written; a name that resolves to a private address is caught when the
    // transport connects.
    if (redirects_ >= kMaxRedirects)
      why = "too many redirects (more than " + std::to_string(kMaxRedirects) + ")";
    else if (!WebUrl::IsWebAddress(location, &why))
      why = "redirect refused: " + why;
    else if (WebUrl::IsPrivateHost(location) && !WebUrl::IsPrivateHost(Settings::GetString("promo.base_address")))
      why = kPrivateRefused;
    if (!why.empty()) {
      Finish(Result::ConnectionError, status, "", why, nullptr);
      return;
    }
    ++redirects_;
    // Must be set before Start, which reads it to decide whether connections are checked.
    publicOnly_ = !WebUrl::IsPrivateHost(Settings::GetString("promo.base_address"));
    fetchUrl_ = std::move(location);
    // Goes straight to the transport and past WebFront's limit, because the request still holds
    // its slot in active.
    WebModule::Get().Start(shared_from_this());
    return;
  }
  // A 3xx answer that names no address to follow, such as 304, counts as a failure.
  if (r == Result::Success && status >= 300 && status < 400) r = Result::ProtocolError;
  // Text answers end here, and so do failed image requests, which keep the server's body as
  // text().
  if (r != Result::Success || kind_ != Kind::Image) {
    Finish(r, status, std::move(body), std::move(error), nullptr);
    return;
  }
  // Decoded beside the game; the request completes in a later frame.
  struct Decode {
    std::string bytes;
    std::string name;
    int maxSide = 0;
    int fitSide = 0;
    std::shared_ptr<Texture> texture;
    std::string why;
  };
  // Shared by both callbacks: the first fills in the texture or the reason, the second hands it to
  // the request.
  auto d = std::make_shared<Decode>();
  d->bytes = std::move(body);
  // The texture's name is masked so that it carries no secrets from the address.
  d->name = WebUrl::Masked(url_);
  d->maxSide = static_cast<int>(Settings::GetInt("web.max_image_side"));
  d->fitSide = static_cast<int>(Settings::GetInt("web.image_fit_side"));
  // Keeps the request alive until the decode has reported.
  auto self = shared_from_this();
  Jobs::Run(
      [d] {
        d->texture = Texture::FromBytes(d->bytes, d->name, d->maxSide, &d->why, d->fitSide);
        // Frees the encoded picture at once instead of holding it until the second callback is
        // done.
        d->bytes = std::string();
      },
      [d, self, status] {
        // The request may have been aborted or reset during the decode; the picture is then
        // dropped.
        if (self->done()) return;
        if (d->texture)
          self->Finish(Result::Success, status, "", "", std::move(d->texture));
        else
          self->Finish(Result::DataProcessingError, status, "", d->why, nullptr);
      });
}

void WebRequest::Finish(Result r, long status, std::string body, std::string error, std::shared_ptr<Texture> tex) {
  // Left erases the front's reference, which may be the last; this one keeps the object alive
  // until the call returns.
  auto self = shared_from_this();
  Complete(r, status, std::move(body), std::move(error), std::move(tex));
  // Traced before Left, so this request's line is written before the next one starts.
  TraceRequest(*this);
  WebFront::Get().Left(this);
}

// Stores the outcome and nothing else: no trace, no slot freed. WebModule::Refuse passes
// InProgress to park the reason in error_ while done() stays false until the next poll.
void WebRequest::Complete(Result r, long status, std::string body, std::string error, std::shared_ptr<Texture> tex) {
  result_ = r;
  status_ = status;
  body_ = std::move(body);
  error_ = std::move(error);
  texture_ = std::move(tex);
}

}  // namespace Arena
