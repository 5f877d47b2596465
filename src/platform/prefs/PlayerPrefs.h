#pragma once
// The preference store: integers, floats and strings by exact, case-sensitive
// key, kept in one SQLite file in WAL mode.
//
// Every Set*/Delete* is its own committed transaction before it returns, so a
// process that is killed keeps every value it wrote. Reads come from an
// in-memory copy loaded at Open, so Get* never touches the disk. Every write
// is also one trace line of kind "prefs" with members "key" and "value".
//
// Call Open once at start-up (the app does, with --prefs or the default path).
// Used before Open, the store keeps its values in memory only and says so in
// one warning line. Main thread only.

#include <string>

namespace Arena {

class PlayerPrefs {
 public:
  /// Opens (creating folders and file as needed) the store at path; "" means
  /// DefaultPath(). A damaged or foreign file is renamed aside with a time
  /// stamp, logged in one line, and a fresh store takes its place. Returns
  /// false only when no file store could be had at all; the store then keeps
  /// values in memory for the rest of the process.
  static bool Open(const std::string& path = "");
  /// Closes the file; later use falls back to the memory-only store.
  static void Close();
  /// True while a file store is open.
  static bool IsOpen();
  /// The open file's path ("" when none).
  static const std::string& OpenPath();
  /// Xdg::AppDataDir() + "/prefs.sqlite": $XDG_DATA_HOME/arena/prefs.sqlite when
  /// that is absolute, else ~/.local/share/arena/prefs.sqlite.
  static std::string DefaultPath();
  /// The path a damaged file was last moved to by Open ("" when none).
  static const std::string& LastAsidePath();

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
  /// Nothing to do: every write is already committed. Kept for callers that flush.
  static void Save() {}
};

}  // namespace Arena
