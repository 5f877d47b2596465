#pragma once
// Asynchronous web requests: GET text, GET image, POST.
//
//   auto req = WebRequest::Get(url);
//   co_await WaitForRequest{req};
//   if (req->ok()) Use(req->text()); else Debug::Log(req->error());
//
// Requests run in libcurl's multi interface, which the web module polls once a
// frame in the input phase on the main thread: a request completes only there
// (or, for a picture, when its decode ends; see below), never inside the call
// that starts it and never on another thread, so no locks are needed.
//
// The limits live here, above the transport, so every transport keeps them:
// - at most web.max_transfers requests are in flight; later ones wait their
//   turn in start order;
// - only http and https addresses without user info are fetched; connect and
//   total timeouts and the body caps come from settings (web.*);
// - redirects are followed here, at most 3, only to http/https addresses
//   without user info, and never to a loopback or private address
//   (WebUrl::IsPrivateHost) unless the promotion server configured in
//   promo.base_address is one itself;
// - a picture is decoded off the main thread (Jobs), refused from its header
//   when a side passes web.max_image_side, and scaled down to fit
//   web.image_fit_side before anyone uploads it.
// Every request is traced (kind "http": method, url with secret and id query
// values masked, status).

#include <coroutine>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/render/Texture.h"

namespace Arena {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result {
    InProgress,
    Success,              ///< a response with status 200-399 (and, for images, a decoded picture)
    ConnectionError,      ///< refused address, no connection, timeout, too many redirects
    ProtocolError,        ///< the server answered with status 400 or above
    DataProcessingError,  ///< the body was over its cap or the picture did not decode
  };

  /// Starts a GET whose body is kept as text(). Never null.
  static std::shared_ptr<WebRequest> Get(const std::string& url);
  /// Starts a GET whose body is decoded (PNG or JPEG) into texture(). Never null.
  static std::shared_ptr<WebRequest> GetTexture(const std::string& url);
  /// Starts a POST of body with the given content type and extra header lines
  /// ("Name: value"; never traced). Never null.
  static std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType,
                                          std::vector<std::string> headers = {});

  /// True once the request has completed (successfully or not).
  bool done() const { return result_ != Result::InProgress; }
  /// True when done with Result::Success.
  bool ok() const { return result_ == Result::Success; }
  Result result() const { return result_; }
  /// The final HTTP status (after redirects); 0 without a response.
  long status() const { return status_; }
  /// The response body (also for failed statuses); empty for image requests once decoded.
  const std::string& text() const { return body_; }
  /// Same bytes as text().
  const std::string& bytes() const { return body_; }
  /// One line saying why the request failed; "" on success.
  const std::string& error() const { return error_; }
  /// The decoded picture of a successful image request, else nullptr.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }

  /// Stops a request in flight; it completes at once as a ConnectionError "aborted".
  void Abort();

  /// Requests started and not yet completed (waiting, in transfer or decoding).
  static size_t Unfinished();
  /// Of those, the ones a transport is fetching now.
  static size_t InTransfer();

  // Used by the transport (the web module).
  enum class Kind { Text, Image };
  Kind kind() const { return kind_; }
  /// The address to fetch now: url(), or where the last redirect pointed.
  const std::string& fetchUrl() const { return fetchUrl_; }
  /// True once a redirect was followed while the promotion server is not
  /// private itself: the transport must not connect to a loopback or private
  /// address, whatever name resolves to it, and reports such a connection
  /// with Arrived(ConnectionError, ..., kPrivateRefused).
  bool publicOnly() const { return publicOnly_; }
  static constexpr const char* kPrivateRefused = "redirect refused: it points to a loopback or private address";
  const std::string& requestBody() const { return requestBody_; }
  const std::vector<std::string>& requestHeaders() const { return headers_; }
  /// The transport's transfer ended (not when it was reset): result and
  /// status, the body (within its cap), why it failed, and for a 3xx answer
  /// the address it points to. Follows a redirect, decodes a picture, or
  /// completes the request, traces it and lets the next waiting one start.
  void Arrived(Result r, long status, std::string body, std::string error, std::string location = "");
  /// Completes at once, untraced (a transport being reset).
  void Complete(Result r, long status, std::string body, std::string error, std::shared_ptr<Texture> tex);
  void* transfer = nullptr;  // the module's transfer while in flight

 private:
  WebRequest() = default;
  static std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> r);
  void Finish(Result r, long status, std::string body, std::string error, std::shared_ptr<Texture> tex);
  friend struct WebFront;

  std::string url_;
  std::string fetchUrl_;
  int redirects_ = 0;
  bool publicOnly_ = false;
  std::string method_ = "GET";
  Kind kind_ = Kind::Text;
  std::string requestBody_;
  std::vector<std::string> headers_;
  Result result_ = Result::InProgress;
  long status_ = 0;
  std::string body_;
  std::string error_;
  std::shared_ptr<Texture> texture_;
};

/// Resumes a routine once the request is done: at once when it already is,
/// else in the routines phase of the frame in which it completed. The caller
/// keeps its own reference to the request.
///
/// Trivially destructible on purpose: GCC 12 destroys the temporary operand of
/// `co_await X{...}` twice, so an awaitable that owned a shared_ptr (or a
/// std::function holding one) would drop a reference it never took. The wait
/// condition holds its reference inside the routine's state instead.
struct WaitForRequest {
  WaitForRequest(const std::shared_ptr<WebRequest>& r) : request(r.get()) {}  // NOLINT: implicit on purpose
  /// Keep the request in a local first: a temporary shared_ptr in the co_await
  /// expression would be destroyed twice by GCC 12.
  WaitForRequest(std::shared_ptr<WebRequest>&&) = delete;
  WebRequest* request;
  bool await_ready() const noexcept { return !request || request->done(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = h.promise().state;
    detail::SuspendFrame(s);
    s->wait = CoroutineState::Wait::Until;
    s->until = [r = request->shared_from_this()] { return r->done(); };
  }
  void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<WaitForRequest>);

}  // namespace Arena
