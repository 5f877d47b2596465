#include "platform/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Strings.h"
#include "platform/core/Xdg.h"
#include "platform/trace/Trace.h"

namespace Arena {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Marks a file as ours ("ARPF") so a database of another program is never
// read as preferences. The version lets a later layout recognise this one.
constexpr int kApplicationId = 0x41525046;
constexpr int kSchemaVersion = 1;

// How long Open waits for a store another program holds before it says so.
constexpr int kOpenWaitMs = 2000;
// The writer thread lets SQLite wait this long for a busy store before an
// attempt counts as failed (and is traced so); inline it never waits.
constexpr int kWriterWaitMs = 100;

// SQLite keeps its type per value; the kind column keeps ours, so a float
// written as 2.0 does not read back as an int.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;

struct Op {
  enum Type : unsigned char { kSet, kDelete, kDeleteAll } type;
  std::string key;
  Value value;
};

struct Group {
  unsigned long long seq;
  std::vector<Op> ops;
};

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool IsNotWritable(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return true;
    default: return false;
  }
}

// The short reason a trace line carries.
std::string Reason(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "busy";
    case SQLITE_FULL: return "disk full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return "read-only";
    case SQLITE_CANTOPEN: return "cannot open";
    case SQLITE_IOERR: return "I/O error";
    default: return sqlite3_errstr(rc);
  }
}

// What the writer tells the main thread; read and written under its lock.
struct Status {
  unsigned long long committed = 0;      // every group up to this one is in the file
  unsigned long long failedThrough = 0;  // the last failed attempt held the groups up to this one
  int failures = 0;                      // attempts failed in a row (0: the last one committed)
  int lastCode = SQLITE_OK;
  std::string detail;                    // SQLite's message of the last failure
  long long commits = 0;
  unsigned long long changes = 0;        // counts every attempt's end
};

// Commits the groups handed to it, in order, each attempt one transaction
// of everything waiting. On its own thread, or run inline by Poll.
class Writer {
 public:
  Writer(sqlite3* db, bool threaded) : db_(db), threaded_(threaded) {
    sqlite3_busy_timeout(db_, threaded ? kWriterWaitMs : 0);
    const char* upsert =
        "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    ok_ = sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
          sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_,
                             nullptr) == SQLITE_OK &&
          sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &removeAll_, nullptr) ==
              SQLITE_OK;
    if (ok_ && threaded_) thread_ = std::thread([this] { Run(); });
  }
  ~Writer() { Finish(Clock::now()); }
  bool ok() const { return ok_; }
  const char* error() const { return sqlite3_errmsg(db_); }

  // Hands the groups over. The frame's end only tries: while the writer
  // holds its lock (a moment, unless the system put it to sleep right then)
  // the groups wait in outbox for the next frame's end.
  bool Submit(std::vector<Group>& outbox, bool wait) {
    std::unique_lock<std::mutex> lk(m_, std::defer_lock);
    if (wait) lk.lock();
    else if (!lk.try_lock()) return false;
    for (Group& g : outbox) queue_.push_back(std::move(g));
    outbox.clear();
    cv_.notify_one();
    return true;
  }

  Status Read() {
    std::lock_guard<std::mutex> lk(m_);
    return status_;
  }
  // The same without waiting: false (and out unchanged) while the lock is taken.
  bool TryRead(Status& out) {
    std::unique_lock<std::mutex> lk(m_, std::try_to_lock);
    if (!lk.owns_lock()) return false;
    out = status_;
    return true;
  }

  // Inline: one attempt when one is due. On a thread: nothing.
  void Poll() {
    if (threaded_ || !db_) return;
    std::unique_lock<std::mutex> lk(m_);
    if (status_.failures == 0 || Clock::now() >= retryAt_) Step(lk);
  }

  // Waits for the next attempt's end, at most until t.
  void WaitChange(Clock::time_point t) {
    std::unique_lock<std::mutex> lk(m_);
    if (!threaded_) {
      if (db_ && (!queue_.empty() || !work_.empty())) {
        if (status_.failures == 0 || Clock::now() >= retryAt_) {
          Step(lk);
          return;
        }
        t = std::min(t, retryAt_);
      }
      lk.unlock();
      std::this_thread::sleep_until(std::min(t, Clock::now() + std::chrono::milliseconds(20)));
      return;
    }
    const unsigned long long seen = status_.changes;
    idle_.wait_until(lk, t, [&] { return status_.changes != seen; });
  }

  // Keeps trying until everything is committed or until deadline, then
  // closes the database (on the writer's thread when it has one).
  void Finish(Clock::time_point deadline) {
    if (!db_) return;
    if (threaded_) {
      {
        std::lock_guard<std::mutex> lk(m_);
        stop_ = true;
        deadline_ = deadline;
        cv_.notify_one();
      }
      if (thread_.joinable()) thread_.join();
      else CloseDb();
      return;
    }
    std::unique_lock<std::mutex> lk(m_);
    while ((!queue_.empty() || !work_.empty()) && Clock::now() < deadline) {
      if (status_.failures > 0 && Clock::now() < retryAt_) {
        lk.unlock();
        std::this_thread::sleep_until(std::min(retryAt_, deadline));
        lk.lock();
        continue;
      }
      Step(lk);
    }
    CloseDb();
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      const bool pending = !queue_.empty() || !work_.empty();
      if (!pending) {
        if (stop_) break;
        cv_.wait(lk);
        continue;
      }
      const auto now = Clock::now();
      if (stop_ && now >= deadline_) break;
      if (status_.failures > 0 && now < retryAt_) {
        cv_.wait_until(lk, stop_ ? std::min(retryAt_, deadline_) : retryAt_);
        continue;
      }
      Step(lk);
    }
    lk.unlock();
    CloseDb();
  }

  // One attempt at everything waiting; lk is held on entry and exit.
  void Step(std::unique_lock<std::mutex>& lk) {
    for (Group& g : queue_) work_.push_back(std::move(g));
    queue_.clear();
    if (work_.empty()) return;
    lk.unlock();
    std::string detail;
    const int rc = Attempt(detail);
    lk.lock();
    std::vector<Group> done;
    if (rc == SQLITE_OK) {
      status_.committed = work_.back().seq;
      status_.failures = 0;
      status_.lastCode = SQLITE_OK;
      ++status_.commits;
      done.swap(work_);
    } else {
      status_.failedThrough = work_.back().seq;
      ++status_.failures;
      status_.lastCode = rc;
      status_.detail = detail;
      // Busy clears by itself soon; a full disk or a failing device less so.
      const int base = IsBusy(rc) ? 50 : 500, cap = IsBusy(rc) ? 1000 : 5000;
      const int ms = std::min(cap, base << std::min(status_.failures - 1, 8));
      retryAt_ = Clock::now() + std::chrono::milliseconds(ms);
    }
    ++status_.changes;
    idle_.notify_all();
    if (!done.empty()) {
      // Freed outside the lock: the main thread may be trying for it.
      lk.unlock();
      done.clear();
      lk.lock();
    }
  }

  int Bind(const Op& op) {
    sqlite3_stmt* st = op.type == Op::kSet ? upsert_ : op.type == Op::kDelete ? remove_ : removeAll_;
    if (op.type != Op::kDeleteAll)
      sqlite3_bind_text(st, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
    if (op.type == Op::kSet) {
      sqlite3_bind_int(st, 2, static_cast<int>(op.value.index()));
      if (auto i = std::get_if<int>(&op.value)) sqlite3_bind_int(st, 3, *i);
      else if (auto f = std::get_if<float>(&op.value)) sqlite3_bind_double(st, 3, *f);
      else {
        const std::string& t = std::get<std::string>(op.value);
        sqlite3_bind_text(st, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      }
    }
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db_);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // One transaction; on any failure nothing of it stays in the file.
  int Attempt(std::string& detail) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Group& g : work_)
      for (const Op& op : g.ops)
        if (rc == SQLITE_OK) rc = Bind(op);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return rc;
    rc = sqlite3_extended_errcode(db_);
    detail = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
  }

  void CloseDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(removeAll_);
    upsert_ = remove_ = removeAll_ = nullptr;
    // The last connection's close checkpoints the log into the file.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  sqlite3* db_;
  bool threaded_;
  bool ok_ = false;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  std::mutex m_;
  std::condition_variable cv_, idle_;
  std::vector<Group> queue_;  // handed over, not yet taken
  std::vector<Group> work_;   // taken and not committed (kept across failed attempts)
  Status status_;
  Clock::time_point retryAt_{};
  bool stop_ = false;
  Clock::time_point deadline_{};
  std::thread thread_;
};

// A group handed to the writer, as the main thread remembers it for the trace.
struct Sent {
  unsigned long long seq = 0;
  unsigned long long place = 0;  // its place in the trace
  size_t ops = 0;
  std::vector<nlohmann::json> lines;
  bool failureTraced = false;
};

#ifdef ARENA_PREFS_INLINE_WRITER
constexpr PlayerPrefs::WriterMode kDefaultMode = PlayerPrefs::WriterMode::Inline;
#else
constexpr PlayerPrefs::WriterMode kDefaultMode = PlayerPrefs::WriterMode::Thread;
#endif

struct Store {
  std::unique_ptr<Writer> writer;
  pid_t writerPid = 0;
  int lockFd = -1;
  std::string path;
  std::string asidePath;
  PlayerPrefs::OpenFailure failure = PlayerPrefs::OpenFailure::None;
  std::string openError;
  std::unordered_map<std::string, Value> cache;
  std::vector<Op> pending;  // this frame's writes
  std::vector<Group> outbox;  // groups of ended frames not yet handed to the writer
  std::deque<Sent> sent;
  unsigned long long lastSeq = 0;
  bool troubleLogged = false;
  int troubleCode = SQLITE_OK;
  int synchronous = -1;
  bool warnedMemoryOnly = false;
  PlayerPrefs::WriterMode mode = kDefaultMode;
  ~Store() { PlayerPrefs::Close(); }
};

Store& S() {
  static Store s;
  return s;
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

enum class Check { Ours, Empty, Damaged, Foreign, Busy };

// Reads the file's header and layout. Empty: a new or empty database we may
// take over. Busy: another program holds it locked, which is no damage.
// Reason gets a short why for the log line.
Check Inspect(sqlite3* db, std::string& reason) {
  int appId = 0, version = 0, tables = 0;
  if (!PragmaInt(db, "PRAGMA application_id", appId) || !PragmaInt(db, "PRAGMA user_version", version) ||
      !PragmaInt(db, "SELECT count(*) FROM sqlite_master", tables)) {
    reason = sqlite3_errmsg(db);
    if (IsBusy(sqlite3_extended_errcode(db))) return Check::Busy;
    reason = "not a readable database (" + reason + ")";
    return Check::Damaged;
  }
  if (appId == 0 && version == 0 && tables == 0) return Check::Empty;
  // A fresh store whose first start could not mark it (the write probe found
  // it busy) has our table and a blank header: still ours.
  int ours = 0, others = -1;
  const bool unmarked =
      appId == 0 && version == 0 &&
      PragmaInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'prefs'", others) &&
      others == 0 &&
      PragmaInt(db, "SELECT count(*) FROM pragma_table_info('prefs') WHERE name IN ('key','kind','value')", ours) &&
      ours == 3;
  if (!unmarked && (appId != kApplicationId || version != kSchemaVersion)) {
    reason = "a database of another program or version";
    return Check::Foreign;
  }
  // The whole file is small: a full structural check at open is cheap and
  // catches damage the header does not show.
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  bool ok = rc == SQLITE_ROW && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
  sqlite3_finalize(st);
  if (!ok && IsBusy(rc)) {
    reason = sqlite3_errstr(rc);
    return Check::Busy;
  }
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

// The folder a store file is in, for messages (the browser build takes no
// lock and names none).
[[maybe_unused]] std::string FolderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// One game process per store: a lock on "<path>.lock", held while the store
// is open and let go by the system when the process ends, however it ends.
// Holds the owner's process id for the message the next one gets.
bool TakeLock(Store& s, const std::string& path) {
#ifdef __EMSCRIPTEN__
  (void)s;
  (void)path;
  return true;
#else
  const std::string lockPath = path + ".lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file of another user still locks; whether the store itself can
  // be written is for the database checks to say.
  if (fd < 0) fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    s.failure = PlayerPrefs::OpenFailure::NotWritable;
    s.openError = "cannot save progress: the folder " + FolderOf(path) + " cannot be written (" +
                  std::strerror(errno) + ")";
    return false;
  }
  // A game that was just closed may still be letting go: wait a moment.
  bool locked = false;
  for (int i = 0; i < 10 && !(locked = flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!locked) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    const long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
    close(fd);
    s.failure = PlayerPrefs::OpenFailure::AlreadyRunning;
    s.openError = "the game is already running" + (pid > 0 ? " (process " + std::to_string(pid) + ")" : "") +
                  " with the progress store " + path + "; close it first";
    return false;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds all the same; only the next one's message lacks the number.
  }
  s.lockFd = fd;
  return true;
#endif
}

void ReleaseLock(Store& s) {
  if (s.lockFd < 0) return;
  close(s.lockFd);  // lets the lock go
  s.lockFd = -1;
}

// Sets the connection up and loads every value into the cache. rc gets the
// SQLite code of a failure.
bool Prepare(Store& s, sqlite3* db, std::string& error, int& rc) {
  // The layout and the write probe below hold no progress: they are not
  // synced, so the start does not wait for the disk (the first synced
  // commit takes them along; lost, the next start makes them again).
  rc = sqlite3_exec(db,
                    "PRAGMA journal_mode=WAL;"
                    "PRAGMA synchronous=OFF;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    rc = sqlite3_extended_errcode(db);
    error = sqlite3_errmsg(db);
    return false;
  }
  s.cache.clear();
  sqlite3_stmt* all = nullptr;
  if ((rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &all, nullptr)) != SQLITE_OK) {
    rc = sqlite3_extended_errcode(db);
    error = sqlite3_errmsg(db);
    return false;
  }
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
    rc = sqlite3_extended_errcode(db);
    error = sqlite3_errmsg(db);
    return false;
  }
  // A write at open, so a store that cannot be written is known now and not
  // at the first win: marks the file as ours in one small transaction. A
  // store that is busy or full stays usable: its writes wait in the queue.
  sqlite3_busy_timeout(db, 200);
  rc = sqlite3_exec(db,
                    ("BEGIN IMMEDIATE;PRAGMA application_id=" + std::to_string(kApplicationId) +
                     ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT")
                        .c_str(),
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    rc = sqlite3_extended_errcode(db);
    error = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    if (IsNotWritable(rc)) return false;
    Debug::LogWarning("prefs: the store " + s.path + " cannot take writes just now (" + error +
                      "); progress is kept and saved once it can");
  }
  // From here on WAL with synchronous FULL: a commit is synced to the disk
  // before it counts, so neither a killed process nor a power cut loses it.
  Exec(db, "PRAGMA synchronous=FULL");
  PragmaInt(db, "PRAGMA synchronous", s.synchronous);
  rc = SQLITE_OK;
  return true;
}

// Before Open (or after it failed) values live only in the cache.
void NoteMemoryOnly(Store& s) {
  if (s.writer || s.warnedMemoryOnly) return;
  s.warnedMemoryOnly = true;
  Debug::LogWarning("prefs: no preference file is open; values are kept in memory only");
}

nlohmann::json TraceValue(const Value& v) {
  if (auto i = std::get_if<int>(&v)) return *i;
  // Through the shortest text so the trace shows 0.1 and not 0.10000000149.
  if (auto f = std::get_if<float>(&v)) return std::strtod(Strings::FormatFloat(*f).c_str(), nullptr);
  return std::get<std::string>(v);
}

nlohmann::json TraceLine(const Op& op) {
  nlohmann::json j = nlohmann::json::object();
  j["key"] = op.type == Op::kDeleteAll ? nlohmann::json(nullptr) : nlohmann::json(op.key);
  j["value"] = op.type == Op::kSet ? TraceValue(op.value) : nlohmann::json(nullptr);
  return j;
}

std::string TroubleText(const Store& s, int code, const std::string& detail) {
  const std::string& p = s.path;
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the progress store " + p + " is in use by another program (" + detail +
             "); progress is kept and saved as soon as it lets go";
    case SQLITE_FULL:
      return "the disk holding " + p + " is full; progress is kept and saved once there is room again";
    default:
      return "cannot save progress to " + p + " (" + detail + "); it is kept and tried again";
  }
}

// The outcome of handed-over groups: trace lines and the log lines of trouble.
// At the frame's end (wait false) a writer that holds its lock is not waited
// for: the outcome is collected at a later frame's end.
void Collect(Store& s, bool wait = true) {
  if (!s.writer) return;
  Status st;
  if (wait) st = s.writer->Read();
  else if (!s.writer->TryRead(st)) return;
  while (!s.sent.empty() && s.sent.front().seq <= st.committed) {
    Sent& g = s.sent.front();
    if (!g.failureTraced) {
      Trace::Fill(g.place, "prefs", std::move(g.lines));
    } else {
      // Traced as failed before: now it is written after all.
      for (auto& line : g.lines) Trace::Write("prefs", std::move(line));
    }
    s.sent.pop_front();
  }
  if (st.failures > 0) {
    // Every group behind a failing store is not written yet: say so now
    // rather than hold the trace until the next try.
    const std::string reason = Reason(st.lastCode);
    for (Sent& g : s.sent) {
      if (g.failureTraced) continue;
      std::vector<nlohmann::json> failed = g.lines;
      for (auto& line : failed) line["error"] = reason;
      Trace::Fill(g.place, "prefs", std::move(failed));
      g.failureTraced = true;
    }
    if (!s.troubleLogged || Reason(s.troubleCode) != reason) {
      Debug::LogError("prefs: " + TroubleText(s, st.lastCode, st.detail));
      s.troubleLogged = true;
      s.troubleCode = st.lastCode;
    }
  } else if (s.troubleLogged &&
             std::none_of(s.sent.begin(), s.sent.end(), [](const Sent& g) { return g.failureTraced; })) {
    s.troubleLogged = false;
    Debug::LogWarning("prefs: the progress store " + s.path + " takes writes again; every waiting write is saved");
  }
}

size_t UnsavedOps(const Store& s) {
  size_t n = s.pending.size();
  for (const Sent& g : s.sent) n += g.ops;
  return n;
}

// In a process forked from the one that opened the store there is no writer
// thread: the child drops the parent's writer and lock without using them.
void ForgetIfForked(Store& s) {
  if (!s.writer || s.writerPid == getpid()) return;
  (void)s.writer.release();  // its thread, lock and connection belong to the parent
  if (s.lockFd >= 0) close(s.lockFd);
  s.lockFd = -1;
  // The parent traces its own groups; here their places just let the trace go on.
  for (Sent& g : s.sent)
    if (!g.failureTraced) Trace::Fill(g.place, "prefs", {});
  s.sent.clear();
  s.pending.clear();
  s.outbox.clear();
  s.path.clear();
}

void Write(Op op, Value* cached) {
  Store& s = S();
  if (cached) s.cache[op.key] = *cached;
  else if (op.type == Op::kDelete) s.cache.erase(op.key);
  else s.cache.clear();
  ForgetIfForked(s);
  if (s.writer) {
    s.pending.push_back(std::move(op));
    return;
  }
  NoteMemoryOnly(s);
  Trace::Write("prefs", TraceLine(op));
}

template <class T>
const T* Find(const std::string& key) {
  Store& s = S();
  auto it = s.cache.find(key);
  return it == s.cache.end() ? nullptr : std::get_if<T>(&it->second);
}

// Hands the frame's writes to the writer at the end of every frame, after
// the other modules' frame-end work.
class FrameEnd final : public Module {
 public:
  FrameEnd() { order = 1000; }
  void OnFrameEnd() override { PlayerPrefs::EndFrame(); }
};

// EndFrame, and whatever it could not hand over is handed over now.
void HandOverAll(Store& s) {
  PlayerPrefs::EndFrame();
  if (s.writer && !s.outbox.empty()) s.writer->Submit(s.outbox, true);
}

bool Fail(Store& s, PlayerPrefs::OpenFailure why, const std::string& message) {
  if (s.failure == PlayerPrefs::OpenFailure::None) {
    s.failure = why;
    s.openError = message;
  }
  ReleaseLock(s);
  s.cache.clear();
  s.path.clear();
  s.warnedMemoryOnly = true;
  Debug::LogError("prefs: " + s.openError);
  return false;
}

}  // namespace

std::string PlayerPrefs::DefaultPath() {
  return Xdg::AppDataDir() + "/prefs.sqlite";
}

bool PlayerPrefs::Open(const std::string& pathIn) {
  Store& s = S();
  Close();
  s.asidePath.clear();
  s.failure = OpenFailure::None;
  s.openError.clear();
  const std::string path = pathIn.empty() ? DefaultPath() : pathIn;
  s.path = path;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec)
      return Fail(s, OpenFailure::NotWritable,
                  "cannot save progress: cannot make the folder " + parent.string() + " (" + ec.message() + ")");
  }
  if (!TakeLock(s, path)) return Fail(s, s.failure, s.openError);

  std::string error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      if (IsNotWritable(rc))
        return Fail(s, OpenFailure::NotWritable, "cannot save progress: " + path + " cannot be opened for writing (" +
                                                     error + ")");
      return Fail(s, OpenFailure::Unusable, "cannot open the progress store " + path + ": " + error);
    }
    // SQLite quietly opens a file it may not write read-only.
    if (sqlite3_db_readonly(db, "main") == 1) {
      sqlite3_close(db);
      return Fail(s, OpenFailure::NotWritable,
                  "cannot save progress: " + path + " is read-only (or belongs to another user)");
    }
    // Another program holding the file locked is waited for a moment, then
    // named: the file is never moved while someone else has it open.
    sqlite3_busy_timeout(db, kOpenWaitMs);
    std::string reason;
    Check c = Inspect(db, reason);
    if (c == Check::Busy) {
      sqlite3_close(db);
      return Fail(s, OpenFailure::InUse, "the progress store " + path + " is in use by another program (" + reason +
                                             "); close that program and start again");
    }
    if (c == Check::Ours || c == Check::Empty) {
      int prc = SQLITE_OK;
      if (Prepare(s, db, error, prc)) {
        auto writer = std::make_unique<Writer>(db, s.mode == WriterMode::Thread);
        if (!writer->ok()) {
          error = writer->error();
          writer.reset();
          return Fail(s, OpenFailure::Unusable, "cannot open the progress store " + path + ": " + error);
        }
        s.writer = std::move(writer);
        s.writerPid = getpid();
        s.warnedMemoryOnly = false;
        static FrameEnd frameEnd;
        Engine::Get().AddModule(&frameEnd);
        return true;
      }
      if (IsBusy(prc)) {
        sqlite3_close(db);
        return Fail(s, OpenFailure::InUse, "the progress store " + path + " is in use by another program (" + error +
                                               "); close that program and start again");
      }
      if (IsNotWritable(prc)) {
        sqlite3_close(db);
        return Fail(s, OpenFailure::NotWritable, "cannot save progress: " + path + " cannot be written (" + error + ")");
      }
      reason = "unusable (" + error + ")";
    }
    // Not ours or damaged: keep the file for whoever wants it, start afresh.
    sqlite3_close(db);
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
  return Fail(s, OpenFailure::Unusable, "cannot open the progress store " + path + ": " + error);
}

bool PlayerPrefs::Close(double drainSeconds) {
  Store& s = S();
  ForgetIfForked(s);
  bool saved = true;
  if (s.writer) {
    HandOverAll(s);
    if (const size_t waiting = UnsavedOps(s); waiting > 0 && s.writer->Read().failures > 0)
      Debug::LogWarning("prefs: waiting up to " + Strings::FormatFloat(static_cast<float>(drainSeconds)) +
                        " s for the progress store to take " + std::to_string(waiting) + " writes");
    s.writer->Finish(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(drainSeconds)));
    Collect(s);
    if (!s.sent.empty()) {
      const Status st = s.writer->Read();
      const std::string reason = st.failures > 0 ? Reason(st.lastCode) : "not saved";
      for (Sent& g : s.sent) {
        if (g.failureTraced) continue;
        for (auto& line : g.lines) line["error"] = reason;
        Trace::Fill(g.place, "prefs", std::move(g.lines));
      }
      Debug::LogError("prefs: " + std::to_string(UnsavedOps(s)) + " writes could not be saved to " + s.path + " (" +
                      (st.failures > 0 ? st.detail : std::string("no time left")) + ")");
      saved = false;
    }
    s.writer.reset();
  }
  s.sent.clear();
  s.pending.clear();
  s.outbox.clear();
  ReleaseLock(s);
  s.path.clear();
  s.cache.clear();
  s.troubleLogged = false;
  s.synchronous = -1;
  s.warnedMemoryOnly = false;
  return saved;
}

void PlayerPrefs::EndFrame() {
  Store& s = S();
  ForgetIfForked(s);
  if (!s.writer) return;
  if (!s.pending.empty()) {
    Sent g;
    g.seq = ++s.lastSeq;
    g.ops = s.pending.size();
    if (Trace::Enabled()) {
      g.place = Trace::Reserve();
      g.lines.reserve(s.pending.size());
      for (const Op& op : s.pending) g.lines.push_back(TraceLine(op));
    }
    s.outbox.push_back(Group{g.seq, std::move(s.pending)});
    s.pending.clear();
    s.sent.push_back(std::move(g));
  }
  if (!s.outbox.empty()) s.writer->Submit(s.outbox, false);
  s.writer->Poll();
  Collect(s, false);
}


bool PlayerPrefs::Flush(double seconds) {
  Store& s = S();
  HandOverAll(s);
  if (!s.writer) return true;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    Collect(s);
    if (s.sent.empty() || Clock::now() >= deadline) break;
    s.writer->WaitChange(deadline);
  }
  return s.sent.empty();
}

int PlayerPrefs::Unsaved() { return static_cast<int>(UnsavedOps(S())); }

bool PlayerPrefs::IsOpen() { return S().writer != nullptr; }
const std::string& PlayerPrefs::OpenPath() {
  static const std::string none;
  return S().writer ? S().path : none;
}
const std::string& PlayerPrefs::LastAsidePath() { return S().asidePath; }
PlayerPrefs::OpenFailure PlayerPrefs::LastOpenFailure() { return S().failure; }
const std::string& PlayerPrefs::LastOpenError() { return S().openError; }

void PlayerPrefs::SetWriterMode(WriterMode mode) { S().mode = mode; }
PlayerPrefs::WriterMode PlayerPrefs::GetWriterMode() { return S().mode; }
long long PlayerPrefs::Commits() { return S().writer ? S().writer->Read().commits : 0; }
int PlayerPrefs::SynchronousLevel() { return S().synchronous; }

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Value v = value;
  Write(Op{Op::kSet, key, v}, &v);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Value v = value;
  Write(Op{Op::kSet, key, v}, &v);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Value v = value;
  Write(Op{Op::kSet, key, v}, &v);
}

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

void PlayerPrefs::DeleteKey(const std::string& key) { Write(Op{Op::kDelete, key, 0}, nullptr); }

void PlayerPrefs::DeleteAll() { Write(Op{Op::kDeleteAll, {}, 0}, nullptr); }

}  // namespace Arena
