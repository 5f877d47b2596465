// The web module over the browser's fetch: the same WebModule the desktop
// runs over libcurl (platform/web/WebModule.h), with the same rules. The page
// runs each transfer (the fetch calls below); the module polls them in the
// input phase of each frame on the main thread, so requests complete only
// there, as on the desktop.
//
// Rules kept from the desktop: http and https only (checked before the
// fetch), total timeout (web.total_timeout; the browser has no separate
// connect timeout, so the total one covers it), body caps (web.max_body_bytes,
// web.max_image_bytes: refused as soon as the announced length or the bytes
// read pass them). Like the desktop transport it reports each finished
// transfer with WebRequest::Arrived, so the web layer's own rules hold here
// too: transfers in flight capped, pictures decoded and scaled to the tile,
// the trace line, the next waiting request started. Redirects are the
// browser's (http and https only, its own limit).
#include "platform/web/WebModule.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "platform/settings/Settings.h"
#include "platform/web/WebRequest.h"

namespace {

// Starts a fetch; returns its id. State codes read by arena_fetch_state:
// 0 running, 1 done with a response, 2 failed (no response), 3 over the cap.
EM_JS(int, arena_fetch_start,
      (const char* url, const char* method, const char* body, int bodyLen, const char* headers, double cap,
       double timeoutMs),
      {
        var F = Module.arenaFetches || (Module.arenaFetches = {next : 1, map : {}});
        var id = F.next++;
        var t = {state : 0, status : 0, bytes : null, error : ""};
        F.map[id] = t;
        var init = {method : UTF8ToString(method), redirect : "follow", credentials : "same-origin", cache : "no-store"};
        var hs = UTF8ToString(headers);
        if (hs.length) {
          init.headers = {};
          hs.split("\n").forEach(function(line) {
            var c = line.indexOf(":");
            if (c > 0) init.headers[line.substring(0, c).trim()] = line.substring(c + 1).trim();
          });
        }
        if (init.method === "POST") init.body = HEAPU8.slice(body, body + bodyLen);
        var ctrl = typeof AbortController != "undefined" ? new AbortController() : null;
        if (ctrl) init.signal = ctrl.signal;
        t.abort = function() { if (ctrl) ctrl.abort(); };
        var timer = setTimeout(function() {
          if (t.state === 0) { t.state = 2; t.error = "the request timed out"; t.abort(); }
        }, timeoutMs);
        var finish = function(state, error) {
          clearTimeout(timer);
          if (t.state !== 0) return;
          t.state = state;
          t.error = error || "";
        };
        fetch(UTF8ToString(url), init).then(function(r) {
          t.status = r.status;
          var announced = Number(r.headers.get("Content-Length") || "0");
          if (announced > cap) { finish(3); t.abort(); return; }
          if (!r.body || !r.body.getReader) {
            return r.arrayBuffer().then(function(b) {
              if (b.byteLength > cap) return finish(3);
              t.bytes = new Uint8Array(b);
              finish(1);
            });
          }
          var reader = r.body.getReader();
          var chunks = [], total = 0;
          var pump = function() {
            return reader.read().then(function(part) {
              if (t.state !== 0) { reader.cancel(); return; }
              if (part.done) {
                var all = new Uint8Array(total), at = 0;
                chunks.forEach(function(c) { all.set(c, at); at += c.length; });
                t.bytes = all;
                return finish(1);
              }
              total += part.value.length;
              if (total > cap) { finish(3); reader.cancel(); return; }
              chunks.push(part.value);
              return pump();
            });
          };
          return pump();
        }).catch(function(e) { finish(2, "the request failed (" + (e && e.message ? e.message : e) + ")"); });
        return id;
      });

EM_JS(int, arena_fetch_state, (int id), {
  var t = Module.arenaFetches.map[id];
  return t ? t.state : 2;
});
EM_JS(int, arena_fetch_status, (int id), {
  var t = Module.arenaFetches.map[id];
  return t ? t.status : 0;
});
EM_JS(int, arena_fetch_size, (int id), {
  var t = Module.arenaFetches.map[id];
  return t && t.bytes ? t.bytes.length : 0;
});
// Copies the body into dest and forgets the transfer; returns its error text (malloc'd).
EM_JS(char*, arena_fetch_take, (int id, char* dest), {
  var t = Module.arenaFetches.map[id];
  delete Module.arenaFetches.map[id];
  if (!t) return 0;
  if (t.bytes && dest) HEAPU8.set(t.bytes, dest);
  var n = lengthBytesUTF8(t.error) + 1;
  var p = _malloc(n);
  stringToUTF8(t.error, p, n);
  return p;
});
EM_JS(void, arena_fetch_abort, (int id), {
  var t = Module.arenaFetches.map[id];
  delete Module.arenaFetches.map[id];
  if (t && t.abort) t.abort();
});

}  // namespace

namespace Arena {

struct WebModule::Transfer {
  int id = 0;
  std::shared_ptr<WebRequest> request;
  size_t cap = 0;
};

// The desktop's libcurl multi handle has no counterpart here.
WebModule::WebModule() { multi_ = nullptr; }

WebModule::~WebModule() {
  for (auto& t : transfers_) Release(t.get());
  transfers_.clear();
}

void WebModule::Start(const std::shared_ptr<WebRequest>& request) {
  if (!Admit(request)) return;
  auto t = std::make_unique<Transfer>();
  t->request = request;
  const bool image = request->kind() == WebRequest::Kind::Image;
  t->cap = static_cast<size_t>(Settings::GetInt(image ? "web.max_image_bytes" : "web.max_body_bytes"));
  std::string headers;
  for (const std::string& h : request->requestHeaders()) headers += h + "\n";
  const std::string& body = request->requestBody();
  t->id = arena_fetch_start(request->fetchUrl().c_str(), request->method().c_str(), body.data(),
                            static_cast<int>(body.size()), headers.c_str(), static_cast<double>(t->cap),
                            Settings::GetFloat("web.total_timeout") * 1000.0);
  request->transfer = t.get();
  transfers_.push_back(std::move(t));
}

void WebModule::Release(Transfer* t) {
  if (t->id) arena_fetch_abort(t->id);
  t->id = 0;
  if (t->request) t->request->transfer = nullptr;
}

void WebModule::Abort(WebRequest* request) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& t) { return t->request.get() == request; });
  if (it == transfers_.end()) return;
  std::unique_ptr<Transfer> t = std::move(*it);
  transfers_.erase(it);
  Release(t.get());
  t->request->Arrived(WebRequest::Result::ConnectionError, 0, "", "aborted");
}

void WebModule::OnInput() {
  DeliverRefusals();
  // Finish may complete a request whose handler starts another: walk a copy.
  std::vector<Transfer*> done;
  for (auto& t : transfers_)
    if (arena_fetch_state(t->id) != 0) done.push_back(t.get());
  for (Transfer* t : done) Finish(t, arena_fetch_state(t->id));
}

void WebModule::Finish(Transfer* t, int state) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](auto& p) { return p.get() == t; });
  if (it == transfers_.end()) return;
  std::unique_ptr<Transfer> own = std::move(*it);
  transfers_.erase(it);
  const long status = arena_fetch_status(t->id);
  std::string body(static_cast<size_t>(arena_fetch_size(t->id)), '\0');
  char* err = arena_fetch_take(t->id, body.data());
  std::string why = err ? err : "";
  std::free(err);
  t->id = 0;
  std::shared_ptr<WebRequest> r = t->request;
  Release(t);

  // The browser's fetch follows redirects itself; the rest (picture decode,
  // completion, trace, the next waiting request) is the web layer's.
  if (state == 3) {
    ArriveOverCap(*r, status, t->cap);
  } else if (state != 1) {
    r->Arrived(WebRequest::Result::ConnectionError, status, "", why.empty() ? "the request failed" : why);
  } else {
    ArriveAnswered(*r, status, std::move(body));
  }
}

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
