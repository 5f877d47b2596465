#include "platform/web/WebRequest.h"

#include "platform/web/WebModule.h"

namespace Arena {

std::shared_ptr<WebRequest> WebRequest::Start(std::shared_ptr<WebRequest> r) {
  WebModule::Get().Start(r);
  return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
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
  if (!done() && transfer) WebModule::Get().Abort(this);
}

void WebRequest::Complete(Result r, long status, std::string body, std::string error, std::shared_ptr<Texture> tex) {
  result_ = r;
  status_ = status;
  body_ = std::move(body);
  error_ = std::move(error);
  texture_ = std::move(tex);
}

}  // namespace Arena
