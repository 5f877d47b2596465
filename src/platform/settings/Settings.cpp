#include "platform/settings/Settings.h"

#include <cassert>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include <toml++/toml.h>

#include "platform/core/Assets.h"
#include "platform/core/Debug.h"
#include "platform/core/Xdg.h"

namespace Arena {

namespace {

enum class Type { String, Int, Float, Bool };
using Value = std::variant<std::string, long long, double, bool>;

// A rule a value must keep beyond its type; returns "" when the value is fine.
using Check = std::string (*)(const Value&);

std::string Unit(const Value& v) {
  double d = std::get<double>(v);
  return d >= 0.0 && d <= 1.0 ? "" : "must lie between 0 and 1";
}
// Ranges the users of a value can take: a timeout becomes whole milliseconds
// for curl (where 0 means none), a wait becomes a clock duration, a cap a
// size or an int. TOML also allows inf and nan, which these refuse.
double Number(const Value& v) {
  return std::holds_alternative<double>(v) ? std::get<double>(v) : static_cast<double>(std::get<long long>(v));
}
std::string Within(const Value& v, double lo, double hi, const char* what) {
  double d = Number(v);
  return d >= lo && d <= hi ? "" : what;
}
std::string Timeout(const Value& v) { return Within(v, 0.001, 3600.0, "must lie between 0.001 and 3600 seconds"); }
std::string Delay(const Value& v) { return Within(v, 0.0, 86400.0, "must lie between 0 and 86400 seconds"); }
std::string Wait(const Value& v) { return Within(v, 0.001, 86400.0, "must lie between 0.001 and 86400 seconds"); }
std::string ByteCap(const Value& v) { return Within(v, 1.0, 1073741824.0, "must lie between 1 and 1073741824 bytes"); }
std::string PictureSide(const Value& v) { return Within(v, 1.0, 65536.0, "must lie between 1 and 65536 pixels"); }
std::string Transfers(const Value& v) { return Within(v, 1.0, 256.0, "must lie between 1 and 256"); }
std::string QueueCap(const Value& v) { return Within(v, 1.0, 1000000.0, "must lie between 1 and 1000000"); }
std::string Digits(const Value& v) {
  const std::string& s = std::get<std::string>(v);
  if (s.empty()) return "must not be empty";
  for (char c : s)
    if (c < '0' || c > '9') return "must hold decimal digits only";
  return "";
}
// An address the web layer may request: empty (off) or http/https.
std::string WebAddress(const Value& v) {
  const std::string& s = std::get<std::string>(v);
  if (s.empty() || s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0) return "";
  return "must be empty or start with http:// or https://";
}
std::string RequiredWebAddress(const Value& v) {
  if (std::get<std::string>(v).empty()) return "must not be empty";
  return WebAddress(v);
}

struct Known {
  const char* key;
  Type type;
  Value fallback;
  bool secret;
  Check check;
};

// Every key the game reads. Secrets are keys and unit ids: never logged.
const std::vector<Known>& Table() {
  static const std::vector<Known> table = {
      {"ads.sdk_key", Type::String, std::string("demo-sdk-key-6f1c2a9e"), true, nullptr},
      {"ads.banner_unit", Type::String, std::string("demo-banner-unit-51a0"), true, nullptr},
      {"ads.mrec_unit", Type::String, std::string("demo-mrec-unit-7b33"), true, nullptr},
      {"ads.interstitial_unit", Type::String, std::string("demo-interstitial-unit-c2d4"), true, nullptr},
      {"ads.rewarded_unit", Type::String, std::string("demo-rewarded-unit-e9f0"), true, nullptr},
      {"ads.test.enabled", Type::Bool, true, false, nullptr},
      {"ads.test.fill_rate", Type::Float, 1.0, false, Unit},
      {"ads.test.load_latency", Type::Float, 0.5, false, Delay},
      {"ads.test.display_failure_rate", Type::Float, 0.0, false, Unit},
      {"ads.test.seed", Type::Int, 1LL, false, nullptr},
      {"promo.base_address", Type::String, std::string("http://127.0.0.1:8765"), false, RequiredWebAddress},
      {"promo.publisher_id", Type::String, std::string("10001"), false, Digits},
      {"web.connect_timeout", Type::Float, 5.0, false, Timeout},
      {"web.total_timeout", Type::Float, 15.0, false, Timeout},
      {"web.max_body_bytes", Type::Int, 1LL << 20, false, ByteCap},
      {"web.max_image_bytes", Type::Int, 4LL << 20, false, ByteCap},
      {"web.max_image_side", Type::Int, 4096LL, false, PictureSide},
      {"web.image_fit_side", Type::Int, 1024LL, false, PictureSide},
      {"web.max_transfers", Type::Int, 8LL, false, Transfers},
      {"attribution.endpoint", Type::String, std::string(""), false, WebAddress},
      {"attribution.dev_key", Type::String, std::string("demo-attribution-key-0d4e"), true, nullptr},
      {"attribution.app_id", Type::String, std::string("org.arena.throwduel"), false, nullptr},
      {"attribution.retry_base", Type::Float, 2.0, false, Wait},
      {"attribution.retry_max", Type::Float, 120.0, false, Wait},
      {"attribution.max_queue", Type::Int, 500LL, false, QueueCap},
      {"app.product_name", Type::String, std::string("Arena"), false, nullptr},
      {"app.version", Type::String, std::string("1.0.0"), false, nullptr},
      {"app.identifier", Type::String, std::string("org.arena.throwduel"), false, nullptr},
      {"device.os", Type::String, std::string(""), false, nullptr},
      {"device.model", Type::String, std::string(""), false, nullptr},
      {"android.gaid", Type::String, std::string(""), false, nullptr},
      {"android.limit_ad_tracking", Type::Bool, false, false, nullptr},
      {"android.gaid_delay", Type::Float, 0.0, false, Delay},
  };
  return table;
}

const Known* Find(const std::string& key) {
  for (const Known& k : Table())
    if (key == k.key) return &k;
  return nullptr;
}

// True when key names a table that holds known keys ("ads", "ads.test").
bool IsSection(const std::string& key) {
  for (const Known& k : Table())
    if (std::string(k.key).rfind(key + ".", 0) == 0) return true;
  return false;
}

const char* TypeName(Type t) {
  switch (t) {
    case Type::String: return "a string";
    case Type::Int: return "an integer";
    case Type::Float: return "a number";
    case Type::Bool: return "true or false";
  }
  return "?";
}

const char* NodeTypeName(const toml::node& n) {
  if (n.is_string()) return "a string";
  if (n.is_integer()) return "an integer";
  if (n.is_floating_point()) return "a float";
  if (n.is_boolean()) return "a boolean";
  if (n.is_array()) return "an array";
  if (n.is_table()) return "a table";
  return "a date or time";
}

// The node's value as type t, or nothing when its type does not fit.
std::optional<Value> Read(const toml::node& n, Type t) {
  switch (t) {
    case Type::String:
      if (auto v = n.value_exact<std::string>()) return Value(*v);
      break;
    case Type::Int:
      if (auto v = n.value_exact<int64_t>()) return Value(static_cast<long long>(*v));
      break;
    case Type::Float:
      if (n.is_floating_point()) return Value(*n.value_exact<double>());
      if (auto v = n.value_exact<int64_t>()) return Value(static_cast<double>(*v));
      break;
    case Type::Bool:
      if (auto v = n.value_exact<bool>()) return Value(*v);
      break;
  }
  return std::nullopt;
}

struct State {
  bool loaded = false;         // a load was tried (explicit or lazy)
  std::string source;          // file of the current values
  std::map<std::string, Value> values;  // known keys present in the file
};
State g;

void CollectLeaves(const toml::table& t, const std::string& prefix, std::vector<std::pair<std::string, const toml::node*>>& out) {
  for (auto&& [k, v] : t) {
    std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
    if (const toml::table* sub = v.as_table())
      CollectLeaves(*sub, key, out);
    else
      out.emplace_back(key, &v);
  }
}

Settings::LoadResult Apply(const toml::table& root, const std::string& source) {
  std::vector<std::pair<std::string, const toml::node*>> leaves;
  CollectLeaves(root, "", leaves);
  std::map<std::string, Value> values;
  std::vector<std::string> unknown;
  for (auto& [key, node] : leaves) {
    const Known* k = Find(key);
    if (!k && IsSection(key)) return {false, source + ": '" + key + "' must be a table, found " + NodeTypeName(*node)};
    if (!k) {
      unknown.push_back(key);
      continue;
    }
    auto v = Read(*node, k->type);
    // Messages name the key and the file, never the value: it may be a secret.
    if (!v)
      return {false, source + ": '" + key + "' must be " + TypeName(k->type) + ", found " + NodeTypeName(*node)};
    if (k->check) {
      std::string why = k->check(*v);
      if (!why.empty()) return {false, source + ": '" + key + "' " + why};
    }
    values[key] = std::move(*v);
  }
  for (const std::string& key : unknown) Debug::LogWarning("settings: unknown key '" + key + "' in " + source);
  g.values = std::move(values);
  g.source = source;
  g.loaded = true;
  return {true, ""};
}

void EnsureLoaded() {
  if (g.loaded) return;
  g.loaded = true;
  std::string path = Settings::DefaultPath();
  auto r = Settings::Load(path);
  if (!r) Debug::LogError("settings: " + r.error + " (using built-in defaults)");
}

// The stored value of key as type t; nothing when absent or of another type.
const Value* Lookup(const std::string& key, Type t) {
  EnsureLoaded();
  auto it = g.values.find(key);
  if (it == g.values.end()) return nullptr;
  const Known* k = Find(key);
  if (k && k->type == t) return &it->second;
  Debug::LogError("settings: '" + key + "' in " + g.source + " is not " + TypeName(t));
  return nullptr;
}

const Known& Require(const std::string& key, [[maybe_unused]] Type t) {
  const Known* k = Find(key);
  assert(k && "Settings: key is not in the table of known keys (Settings.cpp)");
  assert(k->type == t && "Settings: key read with a getter of another type");
  return *k;
}

}  // namespace

Settings::LoadResult Settings::Load(const std::string& path) {
  std::string text;
  std::string why;
  if (!Assets::ReadFile(path, text, &why)) return {false, path + ": cannot read the file (" + why + ")"};
  return LoadText(text, path);
}

namespace {
// The settings file is a few dozen short keys; the TOML reader is handed
// nothing much larger or deeper (a header of tens of thousands of dotted
// parts, or brackets nested as deep, would take it down).
constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr int kMaxKeyParts = 8;
constexpr int kMaxValueDepth = 8;

// "" when text stays within the caps, else "LINE:COLUMN: why". Looks at
// strings, comments, brackets and dots only: anything else is the TOML
// reader's to judge.
std::string OverCaps(const std::string& text) {
  if (text.size() > kMaxSettingsBytes)
    return "1:1: the file is larger than " + std::to_string(kMaxSettingsBytes / 1024) + " KB";
  size_t line = 1, column = 0;
  int depth = 0;      // brackets and braces open in a value, or a header's own
  int parts = 1;      // dotted parts of the key or header being read
  bool inKey = true;  // before the '=' of a line (or inside a header)
  char quote = 0;     // the open string's quote, 0 outside strings
  bool triple = false, escaped = false, comment = false;
  auto at = [&](const char* why) { return std::to_string(line) + ":" + std::to_string(column) + ": " + why; };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
      comment = false;
      if (!quote || !triple) {
        quote = 0;
        if (depth == 0) inKey = true, parts = 1;
      }
      continue;
    }
    if (comment) continue;
    if (quote) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\' && quote == '"') {
        escaped = true;
      } else if (c == quote) {
        if (!triple) {
          quote = 0;
        } else if (text.compare(i, 3, std::string(3, quote)) == 0) {
          quote = 0;
          i += 2;
          column += 2;
        }
      }
      continue;
    }
    if (c == '#') {
      comment = true;
    } else if (c == '"' || c == '\'') {
      quote = c;
      triple = text.compare(i, 3, std::string(3, c)) == 0;
      if (triple) i += 2, column += 2;
    } else if (inKey && c == '.') {
      if (++parts > kMaxKeyParts) return at("a key or table name has more than 8 dotted parts");
    } else if (inKey && c == '=') {
      inKey = false;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxValueDepth) return at("brackets nested deeper than 8 levels");
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
      if (c == '}' && depth == 0) inKey = false;
    } else if (!inKey && depth > 0 && c == ',') {
      parts = 1;  // the next key of an inline table
    }
    // Inside an inline table a key comes after '{' or ','.
    if (!inKey && depth > 0 && (c == '{' || c == ',')) inKey = true, parts = 1;
  }
  return "";
}
}  // namespace

Settings::LoadResult Settings::LoadText(const std::string& text, const std::string& sourceName) {
  if (std::string over = OverCaps(text); !over.empty()) return {false, sourceName + ":" + over};
  try {
    toml::table root = toml::parse(text, sourceName);
    return Apply(root, sourceName);
  } catch (const toml::parse_error& e) {
    std::ostringstream msg;
    msg << sourceName << ":" << e.source().begin.line << ":" << e.source().begin.column << ": " << e.description();
    return {false, msg.str()};
  }
}

std::string Settings::DefaultPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The player's own file first, then the one shipped with the assets
  // (<prefix>/share/arena/settings.toml, <build>/assets/settings.toml), then
  // config/ beside an assets folder of a source tree (ARENA_ASSETS=assets).
  if (const std::string dir = Xdg::AppConfigDir(); !dir.empty()) {
    const fs::path player = fs::path(dir) / "settings.toml";
    if (fs::is_regular_file(player, ec)) return player.string();
  }
  const fs::path shipped = fs::path(Assets::Path("settings.toml"));
  if (fs::is_regular_file(shipped, ec)) return shipped.string();
  return (fs::path(Assets::Root()).parent_path() / "config" / "settings.toml").string();
}

void Settings::Unload() { g = State{}; }

const std::string& Settings::SourceName() { return g.source; }

bool Settings::Has(const std::string& key) {
  EnsureLoaded();
  return g.values.count(key) != 0;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
  const Value* v = Lookup(key, Type::String);
  return v ? std::get<std::string>(*v) : fallback;
}
long long Settings::GetInt(const std::string& key, long long fallback) {
  const Value* v = Lookup(key, Type::Int);
  return v ? std::get<long long>(*v) : fallback;
}
double Settings::GetFloat(const std::string& key, double fallback) {
  const Value* v = Lookup(key, Type::Float);
  return v ? std::get<double>(*v) : fallback;
}
bool Settings::GetBool(const std::string& key, bool fallback) {
  const Value* v = Lookup(key, Type::Bool);
  return v ? std::get<bool>(*v) : fallback;
}

std::string Settings::GetString(const std::string& key) {
  return GetString(key, std::get<std::string>(Require(key, Type::String).fallback));
}
long long Settings::GetInt(const std::string& key) { return GetInt(key, std::get<long long>(Require(key, Type::Int).fallback)); }
double Settings::GetFloat(const std::string& key) { return GetFloat(key, std::get<double>(Require(key, Type::Float).fallback)); }
bool Settings::GetBool(const std::string& key) { return GetBool(key, std::get<bool>(Require(key, Type::Bool).fallback)); }

bool Settings::IsSecretKey(const std::string& key) {
  const Known* k = Find(key);
  return k && k->secret;
}

std::vector<std::string> Settings::SecretValues() {
  std::vector<std::string> out;
  for (const Known& k : Table()) {
    if (!k.secret) continue;
    std::string v = GetString(k.key);
    if (!v.empty()) out.push_back(v);
  }
  return out;
}

std::vector<std::string> Settings::KnownKeys() {
  std::vector<std::string> out;
  for (const Known& k : Table()) out.push_back(k.key);
  return out;
}

}  // namespace Arena
