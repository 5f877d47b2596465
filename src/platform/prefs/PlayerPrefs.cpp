#include "platform/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "platform/core/Debug.h"
#include "platform/core/Strings.h"
#include "platform/core/Xdg.h"
#include "platform/trace/Trace.h"

namespace Arena {

namespace {

namespace fs = std::filesystem;

// Marks a file as ours ("ARPF") so a database of another program is never
// read as preferences. The version lets a later layout recognise this one.
constexpr int kApplicationId = 0x41525046;
constexpr int kSchemaVersion = 1;

// SQLite keeps its type per value; the kind column keeps ours, so a float
// written as 2.0 does not read back as an int.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::string path;
  std::string asidePath;
  std::unordered_map<std::string, Value> cache;
  bool warnedMemoryOnly = false;
};

Store& S() {
  static Store s;
  return s;
}

void Finalize(Store& s) {
  sqlite3_finalize(s.upsert);
  sqlite3_finalize(s.remove);
  sqlite3_finalize(s.removeAll);
  s.upsert = s.remove = s.removeAll = nullptr;
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  s.path.clear();
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// One integer from a pragma; false when the file cannot be read as a database.
bool PragmaInt(sqlite3* db, const char* sql, int& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int rc = sqlite3_step(st);
  bool ok = rc == SQLITE_ROW;
  if (ok) out = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return ok;
}

enum class Check { Ours, Empty, Damaged, Foreign };

// Reads the file's header and layout. Empty: a new or empty database we may
// take over. Reason gets a short why for the log line.
Check Inspect(sqlite3* db, std::string& reason) {
  int appId = 0, version = 0, tables = 0;
  if (!PragmaInt(db, "PRAGMA application_id", appId) || !PragmaInt(db, "PRAGMA user_version", version) ||
      !PragmaInt(db, "SELECT count(*) FROM sqlite_master", tables)) {
    reason = std::string("not a readable database (") + sqlite3_errmsg(db) + ")";
    return Check::Damaged;
  }
  if (appId == 0 && version == 0 && tables == 0) return Check::Empty;
  if (appId != kApplicationId || version != kSchemaVersion) {
    reason = "a database of another program or version";
    return Check::Foreign;
  }
  // The whole file is small: a full structural check at open is cheap and
  // catches damage the header does not show.
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
  sqlite3_finalize(st);
  if (!ok) {
    reason = "damaged (integrity check failed)";
    return Check::Damaged;
  }
  int cols = 0;
  if (!PragmaInt(db, "SELECT count(*) FROM pragma_table_info('prefs') WHERE name IN ('key','kind','value')", cols) ||
      cols != 3) {
    reason = "missing the preference table";
    return Check::Foreign;
  }
  return Check::Ours;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves the file (and SQLite's side files) aside; returns the new name or "".
std::string MoveAside(const std::string& path) {
  std::string base = path + ".damaged-" + TimeStamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) return "";
  for (const char* side : {"-wal", "-shm"}) {
    std::error_code e2;
    if (fs::exists(path + side, e2)) fs::rename(path + side, aside + side, e2);
  }
  return aside;
}

bool OpenFile(Store& s, const std::string& path, std::string& error) {
  int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    error = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
    Finalize(s);
    return false;
  }
  sqlite3_busy_timeout(s.db, 1000);
  return true;
}

// Creates the layout and the statements; loads every value into the cache.
bool Prepare(Store& s, std::string& error) {
  // WAL with synchronous NORMAL: each commit is in the log before the call
  // returns, so a killed process loses nothing; only a power cut can drop the
  // last commits, and never leaves a torn file.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
  if (!Exec(s.db, setup)) {
    error = sqlite3_errmsg(s.db);
    return false;
  }
  Exec(s.db, ("PRAGMA application_id=" + std::to_string(kApplicationId) + ";PRAGMA user_version=" +
              std::to_string(kSchemaVersion))
                 .c_str());
  const char* upsert =
      "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
  if (sqlite3_prepare_v3(s.db, upsert, -1, SQLITE_PREPARE_PERSISTENT, &s.upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(s.db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &s.remove,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(s.db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &s.removeAll, nullptr) !=
          SQLITE_OK) {
    error = sqlite3_errmsg(s.db);
    return false;
  }
  s.cache.clear();
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM prefs", -1, &all, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(s.db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)), sqlite3_column_bytes(all, 0));
    switch (sqlite3_column_int(all, 1)) {
      case kInt: s.cache[key] = static_cast<int>(sqlite3_column_int64(all, 2)); break;
      case kFloat: s.cache[key] = static_cast<float>(sqlite3_column_double(all, 2)); break;
      case kString: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
        s.cache[key] = std::string(t ? t : "", sqlite3_column_bytes(all, 2));
        break;
      }
      default: break;  // a kind this build does not know: leave it alone
    }
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(s.db);
    return false;
  }
  return true;
}

// Before Open (or after it failed) values live only in the cache.
void NoteMemoryOnly(Store& s) {
  if (s.db || s.warnedMemoryOnly) return;
  s.warnedMemoryOnly = true;
  Debug::LogWarning("prefs: no preference file is open; values are kept in memory only");
}

nlohmann::json TraceValue(const Value& v) {
  if (auto i = std::get_if<int>(&v)) return *i;
  // Through the shortest text so the trace shows 0.1 and not 0.10000000149.
  if (auto f = std::get_if<float>(&v)) return std::strtod(Strings::FormatFloat(*f).c_str(), nullptr);
  return std::get<std::string>(v);
}

void Step(Store& s, sqlite3_stmt* st, const std::string& what) {
  int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) Debug::LogError("prefs: could not write " + what + ": " + sqlite3_errmsg(s.db));
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
}

void Write(const std::string& key, Value v) {
  Store& s = S();
  NoteMemoryOnly(s);
  if (s.db) {
    sqlite3_bind_text(s.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s.upsert, 2, static_cast<int>(v.index()));
    if (auto i = std::get_if<int>(&v)) sqlite3_bind_int(s.upsert, 3, *i);
    else if (auto f = std::get_if<float>(&v)) sqlite3_bind_double(s.upsert, 3, *f);
    else {
      const std::string& t = std::get<std::string>(v);
      sqlite3_bind_text(s.upsert, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
    Step(s, s.upsert, "\"" + key + "\"");
  }
  Trace::Write("prefs", {{"key", key}, {"value", TraceValue(v)}});
  s.cache[key] = std::move(v);
}

template <class T>
const T* Find(const std::string& key) {
  Store& s = S();
  auto it = s.cache.find(key);
  return it == s.cache.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

std::string PlayerPrefs::DefaultPath() {
  return Xdg::AppDataDir() + "/prefs.sqlite";
}

bool PlayerPrefs::Open(const std::string& pathIn) {
  Store& s = S();
  Finalize(s);
  s.asidePath.clear();
  const std::string path = pathIn.empty() ? DefaultPath() : pathIn;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!OpenFile(s, path, error)) break;
    std::string reason;
    Check c = Inspect(s.db, reason);
    if (c == Check::Ours || c == Check::Empty) {
      if (Prepare(s, error)) {
        s.path = path;
        return true;
      }
      reason = "unusable (" + error + ")";
    }
    // Not ours or damaged: keep the file for whoever wants it, start afresh.
    Finalize(s);
    if (attempt == 1) {
      error = reason;
      break;
    }
    std::string aside = MoveAside(path);
    if (aside.empty()) {
      error = reason + ", and it could not be moved aside";
      break;
    }
    s.asidePath = aside;
    Debug::LogError("prefs: " + path + " is " + reason + "; moved it to " + aside + " and started a fresh store");
  }
  Finalize(s);
  s.cache.clear();
  s.warnedMemoryOnly = true;
  Debug::LogError("prefs: cannot open " + path + ": " + error + "; values are kept in memory only");
  return false;
}

void PlayerPrefs::Close() {
  Store& s = S();
  Finalize(s);
  s.cache.clear();
  s.warnedMemoryOnly = false;
}

bool PlayerPrefs::IsOpen() { return S().db != nullptr; }
const std::string& PlayerPrefs::OpenPath() { return S().path; }
const std::string& PlayerPrefs::LastAsidePath() { return S().asidePath; }

void PlayerPrefs::SetInt(const std::string& key, int value) { Write(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Write(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return S().cache.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = S();
  NoteMemoryOnly(s);
  if (s.db) {
    sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Step(s, s.remove, "deletion of \"" + key + "\"");
  }
  s.cache.erase(key);
  Trace::Write("prefs", {{"key", key}, {"value", nullptr}});
}

void PlayerPrefs::DeleteAll() {
  Store& s = S();
  NoteMemoryOnly(s);
  if (s.db) Step(s, s.removeAll, "deletion of every key");
  s.cache.clear();
  Trace::Write("prefs", {{"key", nullptr}, {"value", nullptr}});
}

}  // namespace Arena
