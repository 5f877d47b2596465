// What both transports of WebModule do alike (libcurl on the desktop,
// WebModule.cpp here; the browser's fetch, platform/browser/WebModule.cpp):
// registering the module, refusing addresses that are not web addresses,
// completing refusals in the next poll, and telling a finished response's
// kind by its status. (What walks the transfers stays with each transport,
// which alone knows what a transfer holds.)
#include "platform/web/WebModule.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebUrl.h"

namespace Arena {

WebModule& WebModule::Get() {
  static WebModule m;
  static bool added = false;
  if (!added) {
    added = true;
    Engine::Get().AddModule(&m);
  }
  return m;
}

size_t WebModule::inFlight() const { return transfers_.size() + refused_.size(); }

bool WebModule::Admit(const std::shared_ptr<WebRequest>& request) {
  std::string why;
  if (WebUrl::IsWebAddress(request->fetchUrl(), &why)) return true;
  Refuse(request, why);
  return false;
}

void WebModule::Refuse(const std::shared_ptr<WebRequest>& request, const std::string& why) {
  request->Complete(WebRequest::Result::InProgress, 0, "", why, nullptr);
  refused_.push_back(request);
}

void WebModule::DeliverRefusals() {
  // Refusals complete in the poll, like every other completion.
  auto refused = std::move(refused_);
  refused_.clear();
  for (auto& r : refused) {
    std::string why = r->error();
    r->Arrived(WebRequest::Result::ConnectionError, 0, "", why);
  }
}

void WebModule::ArriveOverCap(WebRequest& r, long status, size_t cap) {
  r.Arrived(WebRequest::Result::DataProcessingError, status, "",
            "the response is larger than the limit of " + std::to_string(cap) + " bytes");
}

void WebModule::ArriveAnswered(WebRequest& r, long status, std::string body, std::string location) {
  if (status >= 400 || status < 200)
    r.Arrived(WebRequest::Result::ProtocolError, status, std::move(body), "HTTP/1.1 " + std::to_string(status));
  else
    r.Arrived(WebRequest::Result::Success, status, std::move(body), "", std::move(location));
}

}  // namespace Arena
