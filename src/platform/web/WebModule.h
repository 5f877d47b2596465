#pragma once
// The engine module behind WebRequest: one libcurl multi handle, polled in the
// input phase of each frame on the main thread. Completions (and their trace
// lines) happen only inside that poll.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace Arena {

class WebRequest;

class WebModule : public Module {
 public:
  /// The module, registered with the engine on first use.
  static WebModule& Get();

  /// Takes a new request: starts its transfer, or queues its refusal for the next poll.
  void Start(const std::shared_ptr<WebRequest>& request);
  /// Stops a request in flight and completes it as aborted.
  void Abort(WebRequest* request);
  /// Requests started and not yet completed.
  size_t inFlight() const;
  /// Loads the network library (libcurl and the libraries it pulls in) on a
  /// thread of its own, once, so the first request (the menu's promotion
  /// tile) does not load it on the main thread; the first request still says
  /// why when it cannot be loaded. The browser has nothing to load.
  static void LoadLibraryAhead();

  void OnInput() override;
  /// Drops every transfer; their requests complete as aborted (untraced).
  void OnReset() override;

  ~WebModule() override;

 private:
  WebModule();
  struct Transfer;
  void Finish(Transfer* t, int code);
  void Release(Transfer* t);
  /// True when the request's address may be fetched; otherwise refuses it.
  bool Admit(const std::shared_ptr<WebRequest>& request);
  /// Completes the request as refused (why) in the next poll.
  void Refuse(const std::shared_ptr<WebRequest>& request, const std::string& why);
  /// The poll's first step: the refusals queued since the last one complete.
  void DeliverRefusals();
  static void ArriveOverCap(WebRequest& r, long status, size_t cap);
  /// A response the server gave: a success, or a protocol error for a status outside 2xx-3xx.
  static void ArriveAnswered(WebRequest& r, long status, std::string body, std::string location = "");

  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::shared_ptr<WebRequest>> refused_;
};

#if defined(__EMSCRIPTEN__)
inline void WebModule::LoadLibraryAhead() {}
#endif

}  // namespace Arena
