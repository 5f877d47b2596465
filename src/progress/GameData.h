#pragma once
// Everything the game remembers about the player between runs: level, gold,
// equipped items, continent progress, the qualifier run, the rank.
//
// One static property per value, each mirroring one preference key. The
// first use of any property loads every value from PlayerPrefs once per
// process; after that reads come from memory and every assignment writes its
// key at once (no validation, no clamping). Increment by assigning:
//
//   GameData::Level = GameData::Level + 1;
//   int gold = GameData::GoldCount;
//
// Keys are exact and case-sensitive. IsQualifier is read from "IsQualifier"
// but written to "isQualifier": two different keys, so it starts every
// process at 0 and a qualifier match is never resumed after a restart.
// Stored files depend on both spellings; keep them.
//
// Main thread only.

#include <string>
#include <vector>

namespace Arena {

class GameData {
 public:
  /// One persisted (or memory-only) value. Reads and writes load the store first.
  template <class T>
  class Property {
   public:
    constexpr Property(T* backing, const char* writeKey) : backing_(backing), writeKey_(writeKey) {}
    Property(const Property&) = delete;
    /// The value in memory.
    operator T() const { return Get(); }
    T Get() const {
      GameData::EnsureLoaded();
      return *backing_;
    }
    /// Stores v in memory, then writes it under the write key (none for the preview values).
    Property& operator=(T v) {
      Set(v);
      return *this;
    }
    /// A property's value, as in `a = b`.
    Property& operator=(const Property& o) { return *this = o.Get(); }
    void Set(T v);

   private:
    T* backing_;
    const char* writeKey_;
  };

 private:
  // Backing fields, in the order of the properties below.
  static inline int _Level = 0;
  static inline int _IndexGame1 = 0;
  static inline int _IndexGame2 = 0;
  static inline int _IndexGame3 = 0;
  static inline int _IndexGame4 = 0;
  static inline int _InterstitialShow = 0;
  static inline int _UsedIndex = 0;
  static inline int _UsedIndex2 = 0;
  static inline int _UsedIndex2Random = 0;
  static inline int _GoldCount = 0;
  static inline int _ShowCharacterIndex = 0;
  static inline int _ShowCharacterIndex2 = 0;
  static inline int _TrophyCount = 0;
  static inline int _IsChange = 0;
  static inline int _Qualifier = 0;
  static inline int _IsQualifier = 0;
  static inline int _QualifierLevel = 0;
  static inline int _ZhouIndex = 1;
  static inline int _IsFirstGame = 0;
  static inline int _ZhouNum = 100;
  static inline int _IsZhouLock = 0;
  static inline float _IsZhouLockNumber = 0.0f;

 public:
  /// 0-based next normal level; the level table row is Level mod its rows.
  static inline Property<int> Level{&_Level, "level"};
  /// Normal wins in the match scenes whose names carry the digit 1..4.
  static inline Property<int> IndexGame1{&_IndexGame1, "IndexGame1"};
  static inline Property<int> IndexGame2{&_IndexGame2, "IndexGame2"};
  static inline Property<int> IndexGame3{&_IndexGame3, "IndexGame3"};
  static inline Property<int> IndexGame4{&_IndexGame4, "IndexGame4"};
  /// Interstitial ads shown, ever.
  static inline Property<int> InterstitialShow{&_InterstitialShow, "interstitialShow"};
  /// Equipped item of the first / second shop category (row of the item table).
  static inline Property<int> UsedIndex{&_UsedIndex, "usedIndex"};
  static inline Property<int> UsedIndex2{&_UsedIndex2, "usedIndex2"};
  /// Ball skin used instead of UsedIndex2 on levels 4 to 8.
  static inline Property<int> UsedIndex2Random{&_UsedIndex2Random, "UsedIndex2Random"};
  /// Gold owned.
  static inline Property<int> GoldCount{&_GoldCount, "goldCount"};
  /// Previewed items; memory only, UsedIndex / UsedIndex2 at load.
  static inline Property<int> ShowCharacterIndex{&_ShowCharacterIndex, nullptr};
  static inline Property<int> ShowCharacterIndex2{&_ShowCharacterIndex2, nullptr};
  /// Kept in storage; nothing in the game uses them.
  static inline Property<int> TrophyCount{&_TrophyCount, "trophyCount"};
  static inline Property<int> IsChange{&_IsChange, "isChange"};
  /// Qualifier run: 0 none, then wins so far; complete at 4.
  static inline Property<int> Qualifier{&_Qualifier, "qualifier"};
  /// 1 while a qualifier match is played. Read "IsQualifier", written "isQualifier".
  static inline Property<int> IsQualifier{&_IsQualifier, "isQualifier"};
  /// Level table row of the current qualifier match (no modulo).
  static inline Property<int> QualifierLevel{&_QualifierLevel, "QualifierLevel"};
  /// 1-based current continent.
  static inline Property<int> ZhouIndex{&_ZhouIndex, "ZhouIndex"};
  /// 1 once the level holder has started.
  static inline Property<int> IsFirstGame{&_IsFirstGame, "IsFirstGame"};
  /// The player's place in the ranking list.
  static inline Property<int> ZhouNum{&_ZhouNum, "ZhouNum"};
  /// 1 from the win that completes a continent until the menu played the unlock.
  static inline Property<int> IsZhouLock{&_IsZhouLock, "IsZhouLock"};
  /// Continent progress at the last normal win (float key); the bar shows 1 - this.
  static inline Property<float> IsZhouLockNumber{&_IsZhouLockNumber, "IsZhouLockNumber"};

  // Default prefixes of the shop's composed keys (the shop may override them).
  static constexpr const char* kCommodityName = "CommodityA ";
  static constexpr const char* kCommodityName2 = "CommodityB ";
  static constexpr const char* kCommodityLock = "CommodityLockA";
  static constexpr const char* kCommodityLock2 = "CommodityLockB";

  /// A shop key: prefix followed by n in decimal ("CommodityA " + 3 = "CommodityA 3").
  /// A composition equal to a storage key would overwrite progress: it is
  /// logged once and gets the suffix "#shop" instead.
  static std::string ShopKey(const std::string& prefix, int n);
  /// True when key is read or written by a property above.
  static bool IsStorageKey(const std::string& key);
  /// Every key the properties read or write, without repeats.
  static std::vector<std::string> StorageKeys();

  /// Tests: forget the loaded values, so the next use loads the store again as
  /// a new process would.
  static void ReloadForTests() { loaded_ = false; }

 private:
  static void EnsureLoaded() {
    if (!loaded_) Load();
  }
  static void Load();
  static inline bool loaded_ = false;
};

template <>
void GameData::Property<int>::Set(int v);
template <>
void GameData::Property<float>::Set(float v);

}  // namespace Arena
