/*
 * Bridges C++ to the page's JavaScript: small EM_JS functions open a tab, describe the machine and
 * check the audio context, and the Arena::Browser functions wrap them in C++ types. Text crosses
 * over as a malloc'd buffer that Take copies and frees.
 */
#include "platform/browser/Browser.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

EM_JS(int, arena_open_tab, (const char* address), {
  // With noopener the browser hands back no window, opened or blocked alike.
  try {
    window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, arena_device_text, (int which), {
  var ua = navigator.userAgent || "";
  var platform = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "";
  var out = "";
  if (which === 0) {
    out = "Web (" + (platform || "unknown") + ")";
  } else {
    // The user agent's first parenthesised part: "Linux; Android 14; Pixel 7" -> "Pixel 7".
    var open = ua.indexOf("("), close = ua.indexOf(")", open + 1);
    var inside = open >= 0 && close > open ? ua.substring(open + 1, close) : "";
    var parts = inside.split(";").map(function(s) { return s.trim(); }).filter(function(s) { return s.length; });
    out = parts.length ? parts[parts.length - 1] : (platform || "browser");
    // A trailing revision entry is passed over for the one before it: "X11; Linux x86_64;
    // rv:109.0" gives "Linux x86_64".
    if (out.indexOf("rv:") === 0 && parts.length > 1) out = parts[parts.length - 2];
  }
  var n = lengthBytesUTF8(out) + 1;
  var p = _malloc(n);
  stringToUTF8(out, p, n);
  return p;
});

// Until SDL has made its audio context ctx is undefined, so without the page's own flag the answer
// is locked.
EM_JS(int, arena_audio_locked, (), {
  var ctx = Module.SDL2 && Module.SDL2.audioContext;
  return Module.arenaAudioUnlocked || (ctx && ctx.state === "running") ? 0 : 1;
});

// Takes ownership of p; a null gives an empty string, and free accepts null.
std::string Take(char* p) {
  std::string s = p ? p : "";
  std::free(p);
  return s;
}

}  // namespace

namespace Arena::Browser {

bool OpenInNewTab(const std::string& address) { return arena_open_tab(address.c_str()) != 0; }
std::string OperatingSystem() { return Take(arena_device_text(0)); }
std::string DeviceModel() { return Take(arena_device_text(1)); }
bool AudioLocked() { return arena_audio_locked() != 0; }

}  // namespace Arena::Browser
