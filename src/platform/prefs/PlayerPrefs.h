#pragma once
// The preference store: integers, floats and strings by exact, case-sensitive
// key, kept in one SQLite file in WAL mode with synchronous=FULL (a commit is
// on the disk, not only in the system's cache, before it counts as written).
//
// Reads and writes on the main thread never wait for the disk. Every value
// is in memory from Open on: a Set* changes it there at once (the next Get*
// sees it) and queues the write. At the frame's end (EndFrame, called by the
// engine's frame-end phase) the frame's writes go as one group to the writer,
// which commits the groups in order, one transaction for whatever is waiting.
// The writer is a thread of its own; a build without threads
// (ARENA_PREFS_INLINE_WRITER) runs the same job inline at the frame's end.
// While the store is busy (another program holds it), the disk is full or a
// write fails, the writes stay queued and are tried again later; nothing is
// dropped while the process lives, and Close waits a few seconds for them.
//
// Trace: every write is one line of kind "prefs" with "key" and "value",
// stamped with the frame in which the group was handed over and placed at
// that frame's end, written to the file once its commit is known: a line
// without "error" means the value is in the file. A group whose commit
// failed is traced with "error" (a short reason) instead; when a retry
// commits it later, its lines come again without "error" at that frame.
//
// Call Open once at start-up (the app does, with --prefs or the default path).
// One process at a time holds a store (a lock on "<file>.lock" beside it).
// Used before Open, the store keeps its values in memory only, traces each
// write at once, and says so in one warning line. Main thread only.

#include <string>

namespace Arena {

class PlayerPrefs {
 public:
  /// Why the last Open failed.
  enum class OpenFailure {
    None,
    AlreadyRunning,  ///< another process of the game holds the store
    InUse,           ///< another program holds the database locked
    NotWritable,     ///< the file or its folder cannot be written
    Unusable,        ///< no store could be had (damaged and could not be replaced, ...)
  };

  /// Opens (creating folders and file as needed) the store at path; "" means
  /// DefaultPath(). A damaged or foreign file is renamed aside with a time
  /// stamp, logged in one line, and a fresh store takes its place. A store
  /// another process holds (this game or another program), or one that
  /// cannot be written, is left alone: Open returns false, logs one line and
  /// LastOpenFailure()/LastOpenError() say why. Values are then kept in memory.
  static bool Open(const std::string& path = "");
  /// Hands over the writes not yet handed over, waits up to drainSeconds for
  /// every queued write to be committed, then closes the file; later use falls
  /// back to the memory-only store. False when writes could not be saved
  /// (each is logged and traced with "error").
  static bool Close(double drainSeconds = 5.0);
  /// True while a file store is open.
  static bool IsOpen();
  /// The open file's path ("" when none).
  static const std::string& OpenPath();
  /// Xdg::AppDataDir() + "/prefs.sqlite": $XDG_DATA_HOME/arena/prefs.sqlite when
  /// that is absolute, else ~/.local/share/arena/prefs.sqlite.
  static std::string DefaultPath();
  /// The path a damaged file was last moved to by Open ("" when none).
  static const std::string& LastAsidePath();
  static OpenFailure LastOpenFailure();
  /// One plain sentence for the player ("" after a good Open).
  static const std::string& LastOpenError();

  /// Stores value under key (replacing a value of any type).
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  /// The value under key, or defaultValue when the key is missing or holds another type.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  /// True when key holds a value of any type.
  static bool HasKey(const std::string& key);
  /// Removes key (nothing when missing).
  static void DeleteKey(const std::string& key);
  /// Removes every key.
  static void DeleteAll();
  /// Hands the writes so far to the writer now instead of at the frame's end.
  static void Save() { EndFrame(); }

  /// The frame's end: the writes since the last call go to the writer as one
  /// group, and the outcome of earlier groups is traced and logged. Never
  /// waits for the disk. Called by the engine after every frame.
  static void EndFrame();
  /// Tests and tools: EndFrame, then waits up to seconds until every queued
  /// write is committed (tracing each outcome on the way). True when it is.
  static bool Flush(double seconds = 10.0);
  /// Writes handed over and not yet committed.
  static int Unsaved();

  /// How the writer runs: on its own thread, or inline at the frame's end.
  /// The build picks the default; tests switch it. Takes effect at Open.
  enum class WriterMode { Thread, Inline };
  static void SetWriterMode(WriterMode mode);
  static WriterMode GetWriterMode();

  /// Main-thread facts for the benchmark: commits made, and the database's
  /// synchronous level (2 = FULL) as the writer's connection reports it.
  static long long Commits();
  static int SynchronousLevel();
};

}  // namespace Arena
