#pragma once
// The game's settings file (settings.toml): ad SDK key and unit ids, ads test
// mode, promotion server, web limits, attribution, app and device values.
//
// Values are read by dotted key ("ads.test.fill_rate"). Every key the game
// knows is listed in one table (Settings.cpp) with its type, its default and
// whether it is a secret. Secrets (keys, unit ids) are never logged or traced;
// SecretValues() lists them so tests can prove it.
//
// Until Load is called the first getter loads DefaultPath(); a missing or bad
// default file logs one line and leaves every key at its default.

#include <string>
#include <vector>

namespace Arena {

class Settings {
 public:
  /// The outcome of a load: ok, or a one-line error naming the file (and key).
  struct LoadResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
  };

  /// Reads a settings file. On success its values replace the current ones;
  /// on failure (missing file, TOML syntax, a known key of the wrong type or
  /// value) nothing changes. Unknown keys are warned, one line each.
  static LoadResult Load(const std::string& path);
  /// Same as Load, from TOML text; sourceName stands in for the file name in messages.
  static LoadResult LoadText(const std::string& text, const std::string& sourceName = "<settings>");
  /// $XDG_CONFIG_HOME/arena/settings.toml (~/.config when unset or relative)
  /// when the player has one, else the shipped settings.toml in the assets
  /// folder, else config/settings.toml beside the assets folder.
  static std::string DefaultPath();
  /// Forgets the loaded file; the next getter loads DefaultPath() again.
  static void Unload();
  /// The file of the current values ("" when only defaults are in use).
  static const std::string& SourceName();

  /// True when the loaded file sets this known key.
  static bool Has(const std::string& key);

  /// The value at key; fallback when the key is absent or not of this type
  /// (a wrong type also logs one error line naming the key and the file).
  static std::string GetString(const std::string& key, const std::string& fallback);
  static long long GetInt(const std::string& key, long long fallback);
  /// Integers in the file are accepted for floats.
  static double GetFloat(const std::string& key, double fallback);
  static bool GetBool(const std::string& key, bool fallback);

  /// The value at a known key, or the default from the table. Asserts that
  /// the key is known and of this type.
  static std::string GetString(const std::string& key);
  static long long GetInt(const std::string& key);
  static double GetFloat(const std::string& key);
  static bool GetBool(const std::string& key);

  /// True for a key whose value must never be logged (keys, unit ids).
  static bool IsSecretKey(const std::string& key);
  /// The current non-empty values of every secret key (defaults included).
  static std::vector<std::string> SecretValues();
  /// Every known key, in table order.
  static std::vector<std::string> KnownKeys();
};

}  // namespace Arena
